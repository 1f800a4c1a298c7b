#pragma once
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

    // The whole file, for a file named by a user: none, with `error` saying why, unless it is a
    // regular file (not a device, a pipe or a folder, which may never end) of at most `maxBytes`.
    static std::optional<std::string> ReadAtMost(const std::string& path, size_t maxBytes, std::string* error = nullptr);

    // Replaces the file with `bytes` so that the path always holds either the old or the new
    // content, also when the process dies or the disk fills up in the middle: the bytes go to a
    // temporary file in the same folder, are flushed to the disk, and the temporary file is then
    // renamed over the old one. On failure the old file is untouched, the temporary file is
    // removed and `error` says what failed.
    [[nodiscard]] static bool WriteAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

    // Renames the file to "<path>.<reason>-<UTC time>" (with "-2", "-3"... when that name is
    // taken), so that a file the program cannot use is kept instead of being overwritten later.
    // The new path, or none when the rename failed.
    [[nodiscard]] static std::optional<std::string> MoveAside(const std::string& path, std::string_view reason, std::string* error = nullptr);

    // Removes the temporary files "<path>.tmp-XXXXXX" that WriteAtomically leaves behind when the
    // process dies in the middle of a write. Returns how many were removed.
    static int RemoveLeftoverTemporaries(const std::string& path);

    // Removes the file if it exists; false when it exists and cannot be removed.
    [[nodiscard]] static bool Remove(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
