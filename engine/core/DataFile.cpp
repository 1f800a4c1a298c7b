#include "engine/core/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>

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

// Opens "<path>.tmp-XXXXXX" (six random letters and digits, the pattern RemoveLeftoverTemporaries
// knows) with O_EXCL, so the kernel applies the umask to `mode` as it does for any new file.
int CreateTemporary(const std::string& path, mode_t mode, std::string& temporary) {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof Letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".tmp-";
        for (int i = 0; i < 6; ++i) temporary += Letters[pick(random)];
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// How reading a descriptor to its end went.
enum class ReadEnd { Done, Failed, TooLarge };

// Appends what `fd` holds to `bytes`, stopping once more than `maxBytes` are read; errno says why a
// read failed. EAGAIN, which only a descriptor opened non-blocking gives, is retried like EINTR.
ReadEnd ReadToEnd(int fd, std::string& bytes, size_t maxBytes = std::numeric_limits<size_t>::max()) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return ReadEnd::Failed;
        if (n == 0) return ReadEnd::Done;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > maxBytes) return ReadEnd::TooLarge;
    }
}

// The path a chain of symbolic links ends at (the path itself when it is none); relative targets
// count from the link's folder. None when the chain is too long.
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return std::nullopt;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    errno = ELOOP;
    return std::nullopt;
}

}  // namespace

DataFile::Content DataFile::Read(const std::string& path) {
    Content content;
    // O_NONBLOCK: a FIFO in place of the file must not hang the program until someone writes to it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return content;
        content.status = Content::Status::Failed;
        content.error = ErrnoText("cannot open", path);
        return content;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        content.status = Content::Status::Failed;
        content.error = S_ISDIR(info.st_mode) ? "cannot read " + path + ": it is a folder"
                                              : "cannot read " + path + ": it is not a regular file";
        close(fd);
        return content;
    }
    if (ReadToEnd(fd, content.bytes) != ReadEnd::Done) {
        content.status = Content::Status::Failed;
        content.error = ErrnoText("cannot read", path);
        content.bytes.clear();
        close(fd);
        return content;
    }
    close(fd);
    content.status = Content::Status::Read;
    return content;
}

std::optional<std::string> DataFile::ReadAll(const std::string& path, std::string* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", path));
        return std::nullopt;
    }
    std::string content;
    if (ReadToEnd(fd, content) != ReadEnd::Done) {
        SetError(error, ErrnoText("cannot read", path));
        close(fd);
        return std::nullopt;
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
    // The file may grow while it is read.
    const ReadEnd end = ReadToEnd(fd, content, maxBytes);
    if (end == ReadEnd::TooLarge) return tooLarge();
    if (end == ReadEnd::Failed) {
        SetError(error, ErrnoText("cannot read", path));
        close(fd);
        return std::nullopt;
    }
    close(fd);
    return content;
}

bool DataFile::WriteAtomically(const std::string& path, std::string_view bytes, std::string* error, mode_t mode) {
    std::string temporary;
    const int fd = CreateTemporary(path, mode, temporary);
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
    if (!WriteAll(fd, bytes)) return fail("cannot write");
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

bool DataFile::WriteOutput(const std::string& path, std::string_view bytes, std::string* error) {
    const auto target = FollowLinks(path);
    if (!target) {
        SetError(error, ErrnoText("cannot follow the links of", path));
        return false;
    }
    const std::string file = target->string();
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            SetError(error, ErrnoText("cannot write", file));
            return false;
        }
        RemoveLeftoverTemporaries(file);
        return WriteAtomically(file, bytes, error, 0666);
    }
    if (S_ISREG(info.st_mode)) {
        RemoveLeftoverTemporaries(file);
        if (!WriteAtomically(file, bytes, error, 0600)) return false;
        // The replaced file's permissions stay; set after the rename, as the new file is the player's
        // own until then.
        if (chmod(file.c_str(), info.st_mode & 07777) != 0) {
            SetError(error, ErrnoText("written, but cannot keep the permissions of", file));
            return false;
        }
        return true;
    }
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
        // A device or a pipe is what the user asked to write to: written through, never replaced.
        const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            SetError(error, ErrnoText("cannot open", file));
            return false;
        }
        const bool written = WriteAll(fd, bytes);
        if (!written) SetError(error, ErrnoText("cannot write", file));
        if (close(fd) != 0 && written) {
            SetError(error, ErrnoText("cannot close", file));
            return false;
        }
        return written;
    }
    SetError(error, "cannot write " + file + ": it is " +
                        (S_ISDIR(info.st_mode) ? "a folder" : "neither a file, a character device nor a FIFO"));
    return false;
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
    static constexpr size_t RandomPart = 6;  // the XXXXXX of the temporary's name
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
