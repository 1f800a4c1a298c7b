/*
 * Converts float colours to bytes with rounding, and blends and prints byte colours.
 */
#include "engine/math/Color32.h"

namespace engine {

namespace {

std::uint8_t ToByte(float channel) {
    // NaN counts as 0 instead of reaching an undefined conversion.
    const float clamped = channel > 0.0f ? Mathf::Clamp01(channel) : 0.0f;
    return static_cast<std::uint8_t>(Mathf::Round(clamped * 255.0f));
}

// The difference is taken as int, so it may be negative. The cast drops the fraction: 0 to 255 at
// 0.5 gives 127, where ToByte would round 127.5 to 128.
std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
    return static_cast<std::uint8_t>(static_cast<float>(from) + static_cast<float>(to - from) * t);
}

}  // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 x, Color32 y, float t) {
    // Keeps each blend between its two ends, so it fits a byte.
    t = Mathf::Clamp01(t);
    return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}

std::string Color32::ToString() const {
    return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + ")";
}

}  // namespace engine
