/*
 * Writes frame samples to a text file as they arrive, by installing itself as the onSample
 * listener of a FrameStats. Open starts the file, Follow installs the listener, and Close removes
 * it before closing the stream. The destructor and a repeated Open also go through Close, dropping
 * its error.
 */
#include "engine/core/FrameStatsFile.h"

#include <cerrno>
#include <cstring>

namespace engine {

FrameStatsFile::~FrameStatsFile() {
    std::string ignored;
    (void)Close(&ignored);
}

bool FrameStatsFile::Open(const std::string& path, std::string* error) {
    std::string ignored;
    (void)Close(&ignored);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    // A minute of frames in one write: the file costs the frame loop next to nothing.
    std::setvbuf(file_, nullptr, _IOFBF, 256 * 1024);
    std::fprintf(file_, "%s\n", header);
    return true;
}

void FrameStatsFile::Follow(FrameStats& stats) {
    following_ = &stats;
    // Replaces any listener already set. Both sides keep bare pointers, so `stats` must still
    // exist when Close runs.
    stats.onSample = [this](const FrameSample& sample) { Write(sample); };
}

void FrameStatsFile::Write(const FrameSample& sample) {
    if (!file_) return;
    std::fprintf(file_, "%lld\t%.6f\t%.3f\t%.3f\t%d\n", sample.frame, sample.startSec, sample.frameMs, sample.cpuMs,
                 sample.late ? 1 : 0);
}

bool FrameStatsFile::Close(std::string* error) {
    if (following_) following_->onSample = nullptr;
    following_ = nullptr;
    if (!file_) return true;
    // Read before fclose, after which the stream may not be touched; fclose itself can fail too,
    // as it writes out what is still buffered.
    const bool failed = std::ferror(file_) != 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed || !closed) {
        *error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine
