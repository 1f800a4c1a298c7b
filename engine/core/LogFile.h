#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

// An append-only text log that stays small: when a line would take the file past `maxBytes`, the
// file becomes "<path>.1" (replacing the older one) and a new file is started. Several processes may
// append to the same file; each line is one write(). Failures to write are ignored: a log must
// never stop the program. Safe to use from several threads.
class LogFile {
public:
    static constexpr size_t DefaultMaxBytes = 1024 * 1024;

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends to `path` from now on (closing a file opened before); the file is made at the first line.
    bool Open(const std::string& path, size_t maxBytes = DefaultMaxBytes);
    void Close();
    bool isOpen() const;  // a path is set
    // Appends the text and a line feed.
    void WriteLine(std::string_view text);

private:
    bool OpenLocked();
    void RotateLocked(size_t incomingBytes);

    mutable std::mutex mutex_;
    std::string path_;
    size_t maxBytes_ = DefaultMaxBytes;
    int fd_ = -1;
};

}  // namespace engine
