#include "engine/core/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool FileLock::Open() {
    // O_NOFOLLOW: a link planted in place of the lock file must not make the program create or
    // open a file elsewhere.
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd_ < 0) error_ = "cannot open the lock file " + path_ + ": " + std::strerror(errno);
    return fd_ >= 0;
}

bool FileLock::TryLock() {
    held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
    return held_;
}

void FileLock::Wait() {
    int result;
    do result = flock(fd_, LOCK_EX);
    while (result != 0 && errno == EINTR);
    held_ = result == 0;
    if (!held_) error_ = "cannot lock " + path_ + ": " + std::strerror(errno);
}

FileLock::~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
}

}  // namespace engine
