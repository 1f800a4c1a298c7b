#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

// Records every debug log line written while it lives (the innermost capture wins), so that tests can
// check what was logged. Lines are still written to the console.
class DebugCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

    // Called by Debug for every line; not for other callers.
    static void Record(LogLevel level, std::string_view text);

private:
    std::vector<Line> lines_;
    DebugCapture* outer_;
};

}  // namespace engine
