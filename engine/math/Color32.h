#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Color.h"

namespace engine {

// An RGBA colour with 8-bit channels, as pixels and hex texts store it.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to 0..1, scaled by 255 and rounded half to even.
    Color32(Color c);
    // Each channel divided by 255.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    static Color32 Lerp(Color32 x, Color32 y, float t);
    // "RGBA(r, g, b, a)".
    std::string ToString() const;

    friend constexpr bool operator==(Color32 x, Color32 y) = default;
};

}  // namespace engine
