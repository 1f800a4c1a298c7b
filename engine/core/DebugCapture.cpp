#include "engine/core/DebugCapture.h"

#include <mutex>

namespace engine {

namespace {
// Log lines may come from worker threads (decoders); captures are made on the main thread.
std::mutex captureMutex;
DebugCapture* innermost = nullptr;
}  // namespace

DebugCapture::DebugCapture() {
    std::lock_guard lock(captureMutex);
    outer_ = innermost;
    innermost = this;
}

DebugCapture::~DebugCapture() {
    std::lock_guard lock(captureMutex);
    innermost = outer_;
}

int DebugCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(captureMutex);
    int count = 0;
    for (const Line& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++count;
    return count;
}

void DebugCapture::Record(LogLevel level, std::string_view text) {
    std::lock_guard lock(captureMutex);
    if (innermost) innermost->lines_.push_back({level, std::string(text)});
}

}  // namespace engine
