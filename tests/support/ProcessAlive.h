#pragma once
#include <sys/types.h>

#include <fstream>
#include <string>

namespace korvane::test {

// Whether a process still runs: /proc knows it and it is not a zombie waiting for its reaper.
inline bool ProcessAlive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

}  // namespace korvane::test
