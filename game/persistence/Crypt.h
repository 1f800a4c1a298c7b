#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace korvane::UserCrypt {

// The cipher of the save file and the sheet files: AES-128 in CBC mode with zero padding (the
// text is filled up with 0x00 bytes to a multiple of 16; nothing is added when it already is one),
// the ciphertext as Base64. The IV is the build setting "aesIV"; the key is the build setting
// "aesDefaultKey" until the store sets the install key with SetKey16. Both are 16 ASCII
// characters whose bytes are used as they are. Key texts are never logged.
class Crypt {
public:
    // Keeps the first 16 characters of `key16` as the key. False, and the key unchanged, when it
    // has fewer than 16 or they are not ASCII.
    [[nodiscard]] static bool SetKey16(std::string_view key16);
    // Back to the build's default key (a fresh process; for tests).
    static void UseDefaultKey();

    // Base64 of the enciphered UTF-8 bytes; none when the IV or key setting is not 16 bytes.
    static std::optional<std::string> Encrypt(std::string_view text);

    // The deciphered bytes, including the NUL characters of the zero padding at the end (readers
    // ignore them). None when the text is not Base64, not a whole number of 16-byte blocks, or the
    // IV or key setting is not 16 bytes.
    static std::optional<std::string> Decrypt(std::string_view cryptText);

private:
    static inline std::optional<std::string> key_;  // none: the default key of the build settings
};

}  // namespace korvane::UserCrypt
