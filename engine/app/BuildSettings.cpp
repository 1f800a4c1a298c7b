/*
 * Merges two JSON files into one static object and answers typed lookups from it. Load fills the
 * object from the build file and lays the override's members over it; the getters then search it
 * by key and give the caller's fallback when the key is absent or holds another type. Load
 * rebuilds the object, so a value put in with Set has to come after it.
 */
#include "engine/app/BuildSettings.h"

#include <optional>

#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

// The file's JSON object; an empty one when it is missing or is not a JSON object (logged). None
// when it is there but cannot be read (`error` says why).
std::optional<nlohmann::ordered_json> ReadObject(const std::string& path, bool required, std::string& error) {
    DataFile::Content content = DataFile::Read(path);
    if (content.status == DataFile::Content::Status::Failed) {
        error = "cannot read the settings (" + content.error + ")";
        return std::nullopt;
    }
    if (content.status == DataFile::Content::Status::Missing) {
        if (required) Debug::LogError("cannot read the build settings " + path + ": there is no such file");
        return nlohmann::ordered_json::object();
    }
    // With exceptions off, text that does not parse comes back as a discarded value, which the
    // test below catches along with arrays and scalars.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(content.bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Debug::LogWarning("settings file is not a JSON object, ignored: " + path);
        return nlohmann::ordered_json::object();
    }
    return parsed;
}

}  // namespace

bool BuildSettings::Load(const std::string& buildSettingsFile, const std::string& userOverrideFile,
                         std::string* error) {
    std::string problem;
    auto build = ReadObject(buildSettingsFile, true, problem);
    // Earlier values go in either case: after a build file that cannot be read the object is empty
    // and the override is not tried.
    values_ = build ? std::move(*build) : nlohmann::ordered_json::object();
    if (build && !userOverrideFile.empty()) {
        // Members are replaced whole, not merged inside: {"a":{"x":3}} over {"a":{"x":1,"y":2}}
        // leaves a without y.
        if (auto overrides = ReadObject(userOverrideFile, false, problem))
            for (const auto& [key, value] : overrides->items()) values_[key] = value;
    }
    if (problem.empty()) return true;
    if (error) *error = problem;
    return false;
}

std::string BuildSettings::GetString(std::string_view key, std::string_view fallback) {
    auto found = values_.find(key);
    if (found == values_.end() || !found->is_string()) return std::string(fallback);
    return found->get<std::string>();
}

int BuildSettings::GetInt(std::string_view key, int fallback) {
    auto found = values_.find(key);
    // A number written as 3.0 is not an integer to the parser and gives the fallback, while
    // GetFloat takes both 3 and 3.0.
    return found != values_.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

float BuildSettings::GetFloat(std::string_view key, float fallback) {
    auto found = values_.find(key);
    return found != values_.end() && found->is_number() ? found->get<float>() : fallback;
}

bool BuildSettings::GetBool(std::string_view key, bool fallback) {
    auto found = values_.find(key);
    return found != values_.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

bool BuildSettings::Has(std::string_view key) { return values_.contains(key); }

void BuildSettings::Set(std::string_view key, nlohmann::ordered_json value) {
    values_[std::string(key)] = std::move(value);
}

}  // namespace engine
