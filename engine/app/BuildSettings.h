#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The settings of the build: assets/build-settings.json, with the members of the user's settings.json
// (in the config folder) replacing those of the same name. Names, versions, hosts and keys are read
// from here, never written in code.
class BuildSettings {
public:
    // Reads both files. A missing override is no override; one that is not a JSON object is logged
    // and ignored. False when a file is there but cannot be read (no permission, an I/O error, a
    // folder in its place): `error` names it and the cause, and the values are those read so far.
    [[nodiscard]] static bool Load(const std::string& buildSettingsFile, const std::string& userOverrideFile,
                                   std::string* error = nullptr);
    static const nlohmann::ordered_json& values() { return values_; }

    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);
    static bool GetBool(std::string_view key, bool fallback = false);
    static bool Has(std::string_view key);
    // For tests and command-line options: replaces one value for the rest of the run.
    static void Set(std::string_view key, nlohmann::ordered_json value);

private:
    static inline nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace engine
