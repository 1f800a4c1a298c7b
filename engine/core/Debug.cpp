#include "engine/core/Debug.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/DebugCapture.h"

namespace engine {

namespace {

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_mt("korvane");
        made->set_pattern("%^[%l]%$ %v");
        return made;
    }();
    return *logger;
}

}  // namespace

#ifndef KORVANE_NO_DEBUG_LOG
void Debug::Write(LogLevel level, std::string_view text) {
    DebugCapture::Record(level, text);
    switch (level) {
        case LogLevel::Info: Logger().info("{}", text); break;
        case LogLevel::Warning: Logger().warn("{}", text); break;
        case LogLevel::Error: Logger().error("{}", text); break;
    }
}
#endif

void Debug::SetConsoleLevel(LogLevel minimum) {
    switch (minimum) {
        case LogLevel::Info: Logger().set_level(spdlog::level::info); break;
        case LogLevel::Warning: Logger().set_level(spdlog::level::warn); break;
        case LogLevel::Error: Logger().set_level(spdlog::level::err); break;
    }
}

}  // namespace engine
