#pragma once
#include <string>

namespace engine {

// An exclusive lock on a file that other processes respect (flock), held while the object lives.
// When another process holds it, the constructor calls `onWait` once and then waits for it.
// The lock file is made when missing and stays; a lock file that cannot be opened (a folder or a
// link in its place, no permission) gives no lock: `held()` is false and `error()` says why, and
// the caller must not go on as if it held it.
class FileLock {
public:
    template<class OnWait>
    FileLock(const std::string& path, OnWait&& onWait) : path_(path) {
        if (Open() && !TryLock()) {
            onWait();
            Wait();
        }
    }
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; }
    const std::string& error() const { return error_; }

private:
    bool Open();
    bool TryLock();
    void Wait();

    std::string path_;
    std::string error_;
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace engine
