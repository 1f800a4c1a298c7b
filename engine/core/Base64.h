#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Base64 with the rules of Convert.ToBase64String / FromBase64String: the standard alphabet,
// "=" padding, no line breaks when encoding.
class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    static std::string Encode(std::string_view bytes);

    // Space, tab, CR and LF are skipped anywhere; any other character outside the alphabet, a
    // length (without that white space) that is not a multiple of 4, or "=" anywhere but in the
    // last one or two places gives none. Empty text decodes to no bytes.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace engine
