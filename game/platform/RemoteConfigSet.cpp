/*
 * Holds the getters' shared pattern: Find looks the key up, the getter checks the JSON type before
 * converting, and the caller's fallback comes back when nothing usable is there. A missing key is
 * silent, while a value of the wrong type or range goes through LogWrongType first. Because the
 * type is tested before each conversion, the conversions do not throw on a badly written
 * configuration.
 */
#include "game/platform/RemoteConfigSet.h"

#include <cmath>
#include <limits>

#include "engine/core/Debug.h"

namespace korvane {

std::optional<RemoteConfigSet> RemoteConfigSet::Parse(std::string_view json, std::string* error) {
    // With exceptions turned off by the third argument, bad text gives a discarded value, which is
    // told apart below from valid JSON of another kind, such as an array.
    auto values = nlohmann::ordered_json::parse(json, nullptr, false);
    if (values.is_discarded() || !values.is_object()) {
        if (error)
            *error =
                values.is_discarded() ? "not JSON" : std::string("a JSON ") + values.type_name() + ", not an object";
        return std::nullopt;
    }
    return RemoteConfigSet(std::move(values));
}

const nlohmann::ordered_json* RemoteConfigSet::Find(std::string_view key) const {
    const auto found = values_.find(key);
    // The pointer refers into values_, so it is good only while this set lives unchanged.
    return found == values_.end() ? nullptr : &*found;
}

bool RemoteConfigSet::Has(std::string_view key) const { return Find(key) != nullptr; }

void RemoteConfigSet::LogWrongType(std::string_view key, std::string_view wanted, const nlohmann::ordered_json& value) {
    engine::Debug::LogWarning("remote config: \"" + std::string(key) + "\" should be " + std::string(wanted) +
                              " but is " + value.type_name() + "; its default is used");
}

std::string RemoteConfigSet::GetString(std::string_view key, std::string_view fallback) const {
    const auto* value = Find(key);
    if (!value) return std::string(fallback);
    if (value->is_string()) return value->get<std::string>();
    LogWrongType(key, "a string", *value);
    return std::string(fallback);
}

float RemoteConfigSet::GetFloat(std::string_view key, float fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    if (value->is_number()) {
        // The range is checked as a double, before narrowing: 1e39 is finite here but above
        // float's largest value of about 3.4e38, so it gives the fallback.
        const double number = value->get<double>();
        // A number beyond float's range would read as infinity, which no version or limit means.
        if (std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max()) return float(number);
        LogWrongType(key, "a number within float's range", *value);
        return fallback;
    }
    LogWrongType(key, "a number", *value);
    return fallback;
}

int RemoteConfigSet::GetInt(std::string_view key, int fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    // Only numbers written as integers pass; 3.0 is stored as floating point and is refused even
    // though it has no fraction.
    if (value->is_number_integer()) {
        // The parser stores non-negative integers as unsigned. 3000000000 is compared here without
        // wrapping, exceeds 2147483647 and falls through to the warning; negative numbers take the
        // other branch.
        if (value->is_number_unsigned()) {
            const auto number = value->get<uint64_t>();
            if (number <= uint64_t(std::numeric_limits<int>::max())) return int(number);
        } else {
            const auto number = value->get<int64_t>();
            if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                return int(number);
        }
        LogWrongType(key, "a whole number within int's range", *value);
        return fallback;
    }
    LogWrongType(key, "a whole number", *value);
    return fallback;
}

bool RemoteConfigSet::GetBool(std::string_view key, bool fallback) const {
    const auto* value = Find(key);
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    LogWrongType(key, "true or false", *value);
    return fallback;
}

std::optional<std::string> RemoteConfigSet::GetJsonText(std::string_view key) const {
    const auto* value = Find(key);
    // null is how a JSON text says "none", as the search view's markers do when unset.
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    // The replace handler substitutes invalid UTF-8 where dump would otherwise throw.
    if (value->is_object() || value->is_array())
        return value->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    LogWrongType(key, "JSON text (a string, an object or an array)", *value);
    return std::nullopt;
}

}  // namespace korvane
