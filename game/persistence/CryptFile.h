#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The file form shared by the save file and the sheet files: UTF-8 with a byte-order mark, one
// line holding the Base64 text of the enciphered content (Crypt), then a line feed.
class CryptFile {
public:
    // Unreadable: the content was read but is not an enciphered line; Failed: the file is there
    // but could not be read at all (no permission, an I/O error, a folder in its place).
    enum class Status { Missing, Read, Unreadable, Failed };
    struct Content {
        Status status = Status::Missing;
        std::string text;     // Read: the deciphered text with the NULs of the zero padding
        std::string problem;  // Unreadable, Failed: what was wrong
    };

    // A byte-order mark is skipped and white space around the Base64 text is ignored. Nothing is
    // logged or changed.
    static Content Read(const std::string& path);

    // Enciphers the text and replaces the file crash-safely (a temporary file renamed over the
    // old one). False, with an error log line, when that fails; the old file is then unchanged.
    [[nodiscard]] static bool Write(const std::string& path, std::string_view plainText);

    // Renames a file that cannot be used to "<path>.unreadable-<UTC time>" so that nothing
    // overwrites it, with a warning that names the kept file. The kept file's path, or none (with
    // an error line) when the rename failed.
    [[nodiscard]] static std::optional<std::string> KeepAside(const std::string& path, std::string_view problem);
};

}  // namespace korvane
