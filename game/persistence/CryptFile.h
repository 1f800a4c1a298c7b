#pragma once
#include <string>
#include <string_view>

namespace korvane {

// The file form shared by the save file and the sheet files: UTF-8 with a byte-order mark, one
// line holding the Base64 text of the enciphered content (Crypt), then a line feed.
class CryptFile {
public:
    enum class Status { Missing, Read, Unreadable };
    struct Content {
        Status status = Status::Missing;
        std::string text;     // Read: the deciphered text with the NULs of the zero padding
        std::string problem;  // Unreadable: what was wrong
    };

    // A byte-order mark is skipped and white space around the Base64 text is ignored. A file
    // that exists but cannot be opened, is not Base64 or is not a whole number of cipher
    // blocks is Unreadable. Nothing is logged or changed.
    static Content Read(const std::string& path);

    // Enciphers the text and replaces the file crash-safely (a temporary file renamed over the
    // old one). False, with an error log line, when that fails; the old file is then unchanged.
    [[nodiscard]] static bool Write(const std::string& path, std::string_view plainText);

    // Renames a file that cannot be used to "<path>.unreadable-<UTC time>" so that nothing
    // overwrites it, with a warning that names the kept file. False (with an error line) when
    // the rename failed.
    [[nodiscard]] static bool KeepAside(const std::string& path, std::string_view problem);
};

}  // namespace korvane
