#include "engine/core/JsonRecord.h"

#include <charconv>

namespace engine {

std::string JsonRecord::Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> JsonRecord::Parse(std::string_view text) {
    Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

double JsonRecord::FloatAsJsonNumber(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double shortest = value;
    std::from_chars(buffer, end, shortest);
    return shortest;
}

}  // namespace engine
