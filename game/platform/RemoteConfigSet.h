#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace korvane {

// One set of remote-configuration values: a JSON object of keyed values, read through typed
// getters. A missing key reads as the caller's default; so does a value of the wrong type, which is
// also logged, since it means the configuration on the server was written wrongly.
class RemoteConfigSet {
public:
    RemoteConfigSet() = default;

    // The set in `json`, or none (with `error` saying why) unless the text is one JSON object.
    static std::optional<RemoteConfigSet> Parse(std::string_view json, std::string* error = nullptr);

    bool Has(std::string_view key) const;
    bool empty() const { return values_.empty(); }
    // A JSON string.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    // A JSON number.
    float GetFloat(std::string_view key, float fallback = 0) const;
    // A JSON number without a fraction that fits an int.
    int GetInt(std::string_view key, int fallback = 0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    // A value that holds JSON text, such as a video list: a JSON string is the text itself, a nested
    // object or array is given as its compact JSON text. None when missing or null, or (logged) of another type.
    std::optional<std::string> GetJsonText(std::string_view key) const;

    // The compact JSON object, as kept in the cache file.
    std::string ToJson() const {
        return values_.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }

private:
    explicit RemoteConfigSet(nlohmann::ordered_json values) : values_(std::move(values)) {}
    // The value of `key`, or null when it is missing.
    const nlohmann::ordered_json* Find(std::string_view key) const;
    static void LogWrongType(std::string_view key, std::string_view wanted, const nlohmann::ordered_json& value);

    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace korvane
