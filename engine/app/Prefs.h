#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The persistent preferences: a small key-value store of the platform, kept apart from the game's
// save file in prefs.json in the config folder. Changes stay in memory until Save().
class Prefs {
public:
    // Reads the file. A missing file gives an empty store; so does an unreadable one, which is first
    // renamed to "<file>.unreadable-<UTC time>" (when even that fails, Save() refuses to write).
    static void Open(const std::string& file);
    // Reads the opened file again, forgetting changes that were not saved (another process may
    // have saved the file since).
    static void Reload();

    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float fallback = 0);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes a temporary file beside the old one, flushes it and renames it over; false (and an error
    // log line) when that fails, leaving the old file as it was.
    [[nodiscard]] static bool Save();

private:
    static inline std::string file_;
    static inline nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace engine
