#pragma once
#include <cstdio>
#include <string>

#include "engine/core/FrameStats.h"

namespace engine {

// A text file of one line per frame, written as the frames run (buffered; flushed when closed):
// a header naming the columns, then tab-separated frame, start_s, frame_ms, cpu_ms and late (0 or 1).
class FrameStatsFile {
public:
    static constexpr const char* header = "frame\tstart_s\tframe_ms\tcpu_ms\tlate";

    FrameStatsFile() = default;
    ~FrameStatsFile();
    FrameStatsFile(const FrameStatsFile&) = delete;
    FrameStatsFile& operator=(const FrameStatsFile&) = delete;

    // Creates (or empties) `path` and writes the header; false with `error` set when it cannot.
    [[nodiscard]] bool Open(const std::string& path, std::string* error);
    // Writes every sample `stats` gets from now on, until Close.
    void Follow(FrameStats& stats);
    void Write(const FrameSample& sample);
    // Flushes and closes the file; false with `error` set when a line could not be written.
    [[nodiscard]] bool Close(std::string* error);

private:
    std::FILE* file_ = nullptr;
    FrameStats* following_ = nullptr;
    std::string path_;
};

}  // namespace engine
