#include "engine/core/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string ErrnoText(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Flushes the folder itself so that the rename survives a power loss.
void SyncFolder(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

std::string UtcStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

std::optional<std::string> DataFile::ReadAll(const std::string& path, std::string* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", path));
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetError(error, ErrnoText("cannot read", path));
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return content;
}

std::optional<std::string> DataFile::ReadAtMost(const std::string& path, size_t maxBytes, std::string* error) {
    // Non-blocking, so that opening a pipe nobody writes to does not wait; the file is only read
    // once it is known to be a regular one.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", path));
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        SetError(error, path + " is not a regular file");
        close(fd);
        return std::nullopt;
    }
    const auto tooLarge = [&] {
        SetError(error, path + " is larger than " + std::to_string(maxBytes) + " bytes");
        close(fd);
        return std::nullopt;
    };
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) return tooLarge();
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            SetError(error, ErrnoText("cannot read", path));
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
        // The file may grow while it is read.
        if (content.size() > maxBytes) return tooLarge();
    }
    close(fd);
    return content;
}

bool DataFile::WriteAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create a temporary file for", path));
        return false;
    }
    const auto fail = [&](std::string_view what) {
        SetError(error, ErrnoText(what, temporary));
        close(fd);
        unlink(temporary.c_str());
        return false;
    };
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write");
        written += static_cast<size_t>(n);
    }
    // mkstemp makes the file private to its owner, which the player's data stays: the save store
    // and the preferences hold what its key is made from.
    if (fsync(fd) != 0) return fail("cannot flush");
    if (close(fd) != 0) {
        SetError(error, ErrnoText("cannot close", temporary));
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        SetError(error, ErrnoText("cannot replace", path));
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(path);
    return true;
}

std::optional<std::string> DataFile::MoveAside(const std::string& path, std::string_view reason, std::string* error) {
    const std::string base = path + "." + std::string(reason) + "-" + UtcStamp();
    std::string target = base;
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(target, ignored); ++n) target = base + "-" + std::to_string(n);
    if (rename(path.c_str(), target.c_str()) != 0) {
        SetError(error, ErrnoText("cannot move aside", path));
        return std::nullopt;
    }
    SyncFolder(path);
    return target;
}

int DataFile::RemoveLeftoverTemporaries(const std::string& path) {
    static constexpr size_t RandomPart = 6;  // the XXXXXX of mkstemp
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + ".tmp-";
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + RandomPart && name.starts_with(prefix) && unlink(entry.path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool DataFile::Remove(const std::string& path, std::string* error) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    SetError(error, ErrnoText("cannot remove", path));
    return false;
}

}  // namespace engine
