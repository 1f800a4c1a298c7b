#pragma once
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Debug log lines are diagnostics for developers; they never reach the player. Release builds
// (KORVANE_NO_DEBUG_LOG) compile the calls down to nothing.
class Debug {
public:
    static void Log(std::string_view text) { Write(LogLevel::Info, text); }
    static void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void LogError(std::string_view text) { Write(LogLevel::Error, text); }

#ifdef KORVANE_NO_DEBUG_LOG
    static void Write(LogLevel, std::string_view) {}
#else
    static void Write(LogLevel level, std::string_view text);
#endif

    // Lowers the console output to warnings and errors (command-line jobs print their own results).
    static void SetConsoleLevel(LogLevel minimum);
};

}  // namespace engine
