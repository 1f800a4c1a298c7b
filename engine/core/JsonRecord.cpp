/*
 * Holds the non-template parts of the record reader and writer: printing and parsing JSON text,
 * and widening a float so that it prints short.
 */
#include "engine/core/JsonRecord.h"

#include <charconv>

#include "engine/core/NumberText.h"

namespace engine {

std::string JsonRecord::Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<Json> JsonRecord::Parse(std::string_view text) {
    Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

double JsonRecord::FloatAsJsonNumber(float value) {
    const std::string text = NumberText::FormatShortest(value);
    double shortest = value;
    // A failed read leaves `shortest` as the plainly widened value.
    std::from_chars(text.data(), text.data() + text.size(), shortest);
    return shortest;
}

}  // namespace engine
