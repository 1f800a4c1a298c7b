#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The program's log. Info lines are diagnostics for developers: release builds
// (KORVANE_NO_DEBUG_LOG) compile them down to nothing. Warnings and errors are written in every
// build: to the log file when one is open (the data folder's korvane.log), and to the console
// (stderr) when its level lets them through. None of them ever reaches the player's screen.
class Debug {
public:
#ifdef KORVANE_NO_DEBUG_LOG
    static void Log(std::string_view) {}
#else
    static void Log(std::string_view text) { Write(LogLevel::Info, text); }
#endif
    static void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void LogError(std::string_view text) { Write(LogLevel::Error, text); }

    static void Write(LogLevel level, std::string_view text);

    // The console shows lines of this level and above; none shows nothing. The default is Info in
    // builds with debug lines and none in release builds, where the game's window is the only
    // output a player sees; the environment variable KORVANE_CONSOLE_LOG (none, info, warning,
    // error) replaces that default.
    static void SetConsoleLevel(std::optional<LogLevel> minimum);
    static std::optional<LogLevel> consoleLevel();
    // Lowers the console level to `minimum` if it is higher or none (never raises it): command-line
    // jobs show warnings and errors on stderr in every build.
    static void ShowOnConsoleFrom(LogLevel minimum);

    // Warnings and errors are appended to this file from now on (see LogFile: size-limited, with
    // one older file kept as "<path>.1"; the file is made at the first line).
    static bool OpenLogFile(const std::string& path);
    static void CloseLogFile();
};

}  // namespace engine
