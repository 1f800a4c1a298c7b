/*
 * Sends each log message to up to three places: the capture, the log file and the console on
 * stderr. Debug::Write is the one path through which messages pass, and each destination has its
 * own filter. The console threshold is a shared atomic that starts from the environment or the
 * build's default and can be changed while the program runs.
 */
#include "engine/core/Debug.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "engine/core/DebugCapture.h"
#include "engine/core/LogFile.h"

namespace engine {

namespace {

#ifdef KORVANE_NO_DEBUG_LOG
constexpr int DefaultConsoleLevel = -1;  // none
#else
constexpr int DefaultConsoleLevel = static_cast<int>(LogLevel::Info);
#endif

// KORVANE_CONSOLE_LOG=none|info|warning|error replaces the build's default, for example to see a
// release build's console in a debug build.
int InitialConsoleLevel() {
    // Names match exactly, so "Warning" or an empty value falls back to the build's default just
    // as an unset variable does.
    const char* chosen = std::getenv("KORVANE_CONSOLE_LOG");
    if (!chosen) return DefaultConsoleLevel;
    const std::string_view name(chosen);
    if (name == "none") return -1;
    if (name == "info") return static_cast<int>(LogLevel::Info);
    if (name == "warning") return static_cast<int>(LogLevel::Warning);
    if (name == "error") return static_cast<int>(LogLevel::Error);
    return DefaultConsoleLevel;
}

// -1 = none; otherwise the lowest LogLevel shown. Read from worker threads too.
std::atomic<int> consoleMinimum{InitialConsoleLevel()};

spdlog::logger& Logger() {
    // Built on first use and kept for the whole run: spdlog registers the logger by name and
    // throws if the same name is registered twice.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_mt("korvane");
        made->set_pattern("%^[%l]%$ %v");
        made->set_level(spdlog::level::trace);  // the level is decided in Debug::Write
        return made;
    }();
    return *logger;
}

LogFile& File() {
    static LogFile file;
    return file;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// "2026-12-25T00:27:08Z [1234] warning: text": several runs may share one log file.
std::string FileLine(LogLevel level, std::string_view text) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(stamp) + " [" + std::to_string(getpid()) + "] " + LevelName(level) + ": " + std::string(text);
}

}  // namespace

void Debug::Write(LogLevel level, std::string_view text) {
    // The capture gets every message, whatever the console level is.
    DebugCapture::Record(level, text);
    // Info stays out of the log file; warnings and errors go there even when the console is
    // silent.
    if (level != LogLevel::Info) File().WriteLine(FileLine(level, text));
    const int minimum = consoleMinimum.load();
    if (minimum < 0 || static_cast<int>(level) < minimum) return;
    switch (level) {
        // The text is passed as an argument, not as the format, so braces inside a message are
        // printed as they are.
        case LogLevel::Info: Logger().info("{}", text); break;
        case LogLevel::Warning: Logger().warn("{}", text); break;
        case LogLevel::Error: Logger().error("{}", text); break;
    }
}

void Debug::SetConsoleLevel(std::optional<LogLevel> minimum) {
    consoleMinimum = minimum ? static_cast<int>(*minimum) : -1;
}

std::optional<LogLevel> Debug::consoleLevel() {
    const int minimum = consoleMinimum.load();
    if (minimum < 0) return std::nullopt;
    return static_cast<LogLevel>(minimum);
}

void Debug::ShowOnConsoleFrom(LogLevel minimum) {
    const int current = consoleMinimum.load();
    // Only ever makes the console show more: with Info already shown, a request for Error changes
    // nothing, while a console set to none or to Error moves to Warning when Warning is asked for.
    if (current < 0 || current > static_cast<int>(minimum)) consoleMinimum = static_cast<int>(minimum);
}

bool Debug::OpenLogFile(const std::string& path) { return File().Open(path); }

void Debug::CloseLogFile() { File().Close(); }

}  // namespace engine
