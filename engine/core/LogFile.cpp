#include "engine/core/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace engine {

LogFile::~LogFile() { Close(); }

bool LogFile::Open(const std::string& path, size_t maxBytes) {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    path_ = path;
    maxBytes_ = maxBytes;
    return !path_.empty();
}

void LogFile::Close() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    path_.clear();
}

bool LogFile::isOpen() const {
    std::lock_guard lock(mutex_);
    return !path_.empty();
}

bool LogFile::OpenLocked() {
    // Never through a link planted in the data folder; the log may hold video titles and ids, which
    // stay the player's, like the rest of the folder.
    fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    return fd_ >= 0;
}

void LogFile::RotateLocked(size_t incomingBytes) {
    struct stat ours {};
    if (fstat(fd_, &ours) != 0 || static_cast<size_t>(ours.st_size) + incomingBytes <= maxBytes_) return;
    // Another process on the same folder may have rotated already: then only follow it to the new file.
    struct stat atPath {};
    const bool stillOurs =
        stat(path_.c_str(), &atPath) == 0 && atPath.st_ino == ours.st_ino && atPath.st_dev == ours.st_dev;
    if (stillOurs) std::rename(path_.c_str(), (path_ + ".1").c_str());
    close(fd_);
    OpenLocked();
}

void LogFile::WriteLine(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (path_.empty()) return;
    // Made at the first line, so that a run without warnings leaves no empty log behind; a file that
    // could not be opened is tried again at the next line.
    if (fd_ < 0 && !OpenLocked()) return;
    std::string line(text);
    line += '\n';
    RotateLocked(line.size());
    if (fd_ < 0) return;
    for (size_t written = 0; written < line.size();) {
        const ssize_t n = write(fd_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

}  // namespace engine
