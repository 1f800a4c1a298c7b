/*
 * Converts bytes to Base64 text and back. Both directions work on 24-bit groups, three bytes
 * against four 6-bit values, and decoding looks characters up in a table built at compile time
 * from the same alphabet that encoding indexes.
 */
#include "engine/core/Base64.h"

#include <array>

namespace engine {

namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Negative, so that they cannot collide with the sextet values 0 to 63.
constexpr int8_t NotInAlphabet = -1, Padding = -2, Skipped = -3;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    table.fill(NotInAlphabet);
    for (size_t i = 0; i < Alphabet.size(); ++i)
        table[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
    table['='] = Padding;
    table[' '] = table['\t'] = table['\r'] = table['\n'] = Skipped;
    return table;
}
constexpr std::array<int8_t, 256> DecodeTable = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text += Alphabet[group >> 18];
        text += Alphabet[(group >> 12) & 63];
        text += Alphabet[(group >> 6) & 63];
        text += Alphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes are left, and the missing bits count as zero: the single byte 0x4D
        // splits into 19 and 16, giving "TQ==".
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
        text += Alphabet[group >> 18];
        text += Alphabet[(group >> 12) & 63];
        text += rest == 2 ? Alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::string Base64::Encode(std::string_view bytes) {
    return Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text) {
    std::vector<uint8_t> sextets;
    sextets.reserve(text.size());
    size_t padding = 0;
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
        const int8_t code = DecodeTable[static_cast<unsigned char>(c)];
        if (code == Skipped) continue;
        if (code == NotInAlphabet) return std::nullopt;
        if (code == Padding) {
            if (++padding > 2) return std::nullopt;
            // A zero sextet holds the place of "=", so the groups below stay whole.
            sextets.push_back(0);
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after "="
        sextets.push_back(static_cast<uint8_t>(code));
    }
    if (sextets.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(sextets.size() / 4 * 3);
    for (size_t i = 0; i < sextets.size(); i += 4) {
        const uint32_t group = (uint32_t{sextets[i]} << 18) | (uint32_t{sextets[i + 1]} << 12) |
                               (uint32_t{sextets[i + 2]} << 6) | sextets[i + 3];
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        bytes.push_back(static_cast<uint8_t>(group >> 8));
        bytes.push_back(static_cast<uint8_t>(group));
    }
    // Each "=" made one byte too many: "TQ==" yields 3 bytes, and dropping 2 leaves 0x4D.
    bytes.resize(bytes.size() - padding);
    return bytes;
}

}  // namespace engine
