/*
 * Makes, reads and prints 128-bit GUIDs, held as 16 bytes in the order their digits are written.
 * Parsing and both text forms therefore run straight through the array, and only ToByteArray
 * rearranges it.
 */
#include "engine/core/Guid.h"

#include <openssl/rand.h>

#include <random>

namespace engine {

namespace {

// Returns -1 for anything but a hex digit, which Parse uses to reject the text.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Guid Guid::NewGuid() {
    Guid guid;
    if (RAND_bytes(guid.textOrder_.data(), static_cast<int>(guid.textOrder_.size())) != 1) {
        // OpenSSL could not seed itself; the kernel's source through the standard library instead.
        std::random_device device;
        // Each call yields a wider number, of which the low 8 bits are kept.
        for (auto& b : guid.textOrder_) b = static_cast<uint8_t>(device());
    }
    // Only the upper four bits are replaced: 0xAB becomes 0x4B, so the 13th digit is always 4.
    guid.textOrder_[6] = static_cast<uint8_t>((guid.textOrder_[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10: 0xFF turns into 0xBF, so the 17th digit is 8, 9, a or b.
    guid.textOrder_[8] = static_cast<uint8_t>((guid.textOrder_[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return guid;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    std::string digits;
    if (text.size() == 36) {
        for (size_t i = 0; i < text.size(); ++i) {
            const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
            // Rejects both a missing hyphen at these four places and a hyphen anywhere else, which
            // leaves exactly 32 characters in `digits`.
            if (hyphenPlace != (text[i] == '-')) return std::nullopt;
            if (!hyphenPlace) digits += text[i];
        }
    } else if (text.size() == 32) {
        digits = text;
    } else {
        return std::nullopt;
    }
    Guid guid;
    for (size_t i = 0; i < 16; ++i) {
        const int high = HexValue(digits[2 * i]), low = HexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        guid.textOrder_[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return guid;
}

std::string Guid::ToStringN() const {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (uint8_t b : textOrder_) {
        text += Hex[b >> 4];
        text += Hex[b & 15];
    }
    return text;
}

std::string Guid::ToStringD() const {
    const std::string n = ToStringN();
    return n.substr(0, 8) + '-' + n.substr(8, 4) + '-' + n.substr(12, 4) + '-' + n.substr(16, 4) + '-' + n.substr(20);
}

std::array<uint8_t, 16> Guid::ToByteArray() const {
    const auto& t = textOrder_;
    return {t[3], t[2], t[1], t[0], t[5], t[4], t[7], t[6], t[8], t[9], t[10], t[11], t[12], t[13], t[14], t[15]};
}

}  // namespace engine
