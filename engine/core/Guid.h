#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A 128-bit GUID as the C# class library's Guid: its text runs from the first byte to the last,
// while ToByteArray() stores the first three groups little-endian.
class Guid {
public:
    // 16 bytes from the system's cryptographic random source with the version 4 and RFC 4122
    // variant bits set.
    static Guid NewGuid();

    // Reads the "N" (32 hex digits) or "D" (8-4-4-4-12 with hyphens) text, either case.
    static std::optional<Guid> Parse(std::string_view text);

    // "N": 32 lower-case hex digits. "D": the same with hyphens after digits 8, 12, 16 and 20.
    std::string ToStringN() const;
    std::string ToStringD() const;

    // The bytes in ToByteArray() order: for 00112233-4455-6677-8899-aabbccddeeff they are
    // 33 22 11 00 55 44 77 66 88 99 aa bb cc dd ee ff.
    std::array<uint8_t, 16> ToByteArray() const;

    bool operator==(const Guid&) const = default;

private:
    std::array<uint8_t, 16> textOrder_{};  // the bytes in the order their digits are written
};

}  // namespace engine
