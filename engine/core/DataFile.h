#pragma once
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and crash-safe whole-file writes for the game's data files.
class DataFile {
public:
    // The whole file, or none when it does not exist or cannot be read (`error` says why).
    static std::optional<std::string> ReadAll(const std::string& path, std::string* error = nullptr);

    // A data file of the program read whole, telling a file that is not there from one that is
    // there but cannot be read: only the first may be made anew, the second must be left alone.
    struct Content {
        enum class Status { Missing, Read, Failed };
        Status status = Status::Missing;
        std::string bytes;  // Read: the file's bytes
        std::string error;  // Failed: the path and the cause
    };
    // Missing when nothing is at the path (or a folder on the way is a file). Failed when something
    // is there but cannot be read: no permission, an I/O error, no descriptor left, or a folder,
    // FIFO or device in place of the file (opened without blocking and refused).
    static Content Read(const std::string& path);

    // The whole file, for a file named by a user: none, with `error` saying why, unless it is a
    // regular file (not a device, a pipe or a folder, which may never end) of at most `maxBytes`.
    static std::optional<std::string> ReadAtMost(const std::string& path, size_t maxBytes,
                                                 std::string* error = nullptr);

    // Replaces the file with `bytes` so that the path always holds either the old or the new
    // content, also when the process dies or the disk fills up in the middle: the bytes go to a
    // temporary file in the same folder, are flushed to the disk, and the temporary file is then
    // renamed over the old one. On failure the old file is untouched, the temporary file is
    // removed and `error` says what failed. The new file is made with `mode` under the umask: by
    // default the owner's alone, which the player's data stays (the save store and the preferences
    // hold what its key is made from).
    [[nodiscard]] static bool WriteAtomically(const std::string& path, std::string_view bytes,
                                              std::string* error = nullptr, mode_t mode = 0600);

    // Writes a file the user named (an --out option) the way the shell's ">" would, but crash-safely
    // where it can: a new path or a regular file is replaced atomically (a new file gets 0666 under
    // the umask, a replaced one keeps its mode, and temporaries left by an interrupted earlier write
    // are removed first); a character device or a FIFO is written directly, never replaced; a
    // symbolic link is followed and the same rules apply to what it points at, so the link stays. A
    // folder, a block device or a socket is refused.
    [[nodiscard]] static bool WriteOutput(const std::string& path, std::string_view bytes,
                                          std::string* error = nullptr);

    // Renames the file to "<path>.<reason>-<UTC time>" (with "-2", "-3"... when that name is
    // taken), so that a file the program cannot use is kept instead of being overwritten later.
    // The new path, or none when the rename failed.
    [[nodiscard]] static std::optional<std::string> MoveAside(const std::string& path, std::string_view reason,
                                                              std::string* error = nullptr);

    // Removes the temporary files "<path>.tmp-XXXXXX" that WriteAtomically leaves behind when the
    // process dies in the middle of a write. Returns how many were removed.
    static int RemoveLeftoverTemporaries(const std::string& path);

    // Removes the file if it exists; false when it exists and cannot be removed.
    [[nodiscard]] static bool Remove(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
