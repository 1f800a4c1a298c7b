#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The persistent preferences: a small key-value store of the platform, kept apart from the game's
// save file in prefs.json in the config folder. Changes stay in memory until Save().
class Prefs {
public:
    // Reads the file. A missing file gives an empty store. A file that was read but is not a JSON
    // object gives an empty store too, after it is renamed to "<file>.unreadable-<UTC time>" (when
    // even that fails, Save() refuses to write). A file that is there but cannot be read (no
    // permission, an I/O error, no descriptor left, a folder in its place) is left alone: Open
    // returns false, error() names the file and the cause, the store is empty and Save() refuses
    // to write until an Open succeeds, so the install id in that file is never replaced.
    [[nodiscard]] static bool Open(const std::string& file);
    // Reads the opened file again, forgetting changes that were not saved (another process may
    // have saved the file since). False as Open.
    [[nodiscard]] static bool Reload();
    // Why the last Open or Reload failed; empty after one that succeeded.
    static const std::string& error() { return error_; }
    static const std::string& file() { return file_; }

    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float fallback = 0);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes a temporary file beside the old one, flushes it and renames it over; false when that
    // fails, leaving the old file as it was. The cause goes to `error`, or to an error log line
    // when no `error` is given.
    [[nodiscard]] static bool Save(std::string* error = nullptr);

private:
    static inline std::string file_;
    static inline std::string error_;
    static inline bool writable_ = false;
    static inline nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace engine
