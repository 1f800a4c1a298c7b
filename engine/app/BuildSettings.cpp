#include "engine/app/BuildSettings.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"

namespace engine {

namespace {

nlohmann::ordered_json ReadObject(const std::string& path, bool required) {
    std::ifstream in(path);
    if (!in) {
        if (required) Debug::LogError("cannot read the build settings " + path);
        return nlohmann::ordered_json::object();
    }
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(in, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Debug::LogWarning("settings file is not a JSON object, ignored: " + path);
        return nlohmann::ordered_json::object();
    }
    return parsed;
}

}  // namespace

void BuildSettings::Load(const std::string& buildSettingsFile, const std::string& userOverrideFile) {
    values_ = ReadObject(buildSettingsFile, true);
    if (!userOverrideFile.empty() && std::filesystem::exists(userOverrideFile)) {
        const nlohmann::ordered_json overrides = ReadObject(userOverrideFile, false);
        for (const auto& [key, value] : overrides.items()) values_[key] = value;
    }
}

std::string BuildSettings::GetString(std::string_view key, std::string_view fallback) {
    auto found = values_.find(key);
    if (found == values_.end() || !found->is_string()) return std::string(fallback);
    return found->get<std::string>();
}

int BuildSettings::GetInt(std::string_view key, int fallback) {
    auto found = values_.find(key);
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
