/*
 * Blends colours and converts them to and from HSV, hex text and printable text. RGBToHSV picks
 * the dominant channel and leaves the arithmetic to a helper, while FromHex gathers bytes and lets
 * Color32 scale them to floats.
 */
#include "engine/math/Color.h"

#include "engine/math/Color32.h"
#include "engine/math/FormatFixed.h"

namespace engine {

namespace {

// Hue from the dominant channel and the two others; offset is 0, 2 or 4 sixths for red, green
// or blue.
void RGBToHSVHelper(float offset, float dominant, float colorOne, float colorTwo, float& h, float& s, float& v) {
    v = dominant;
    // Black has no hue or saturation, and dividing by v would fail.
    if (v == 0.0f) {
        s = 0.0f;
        h = 0.0f;
        return;
    }
    const float smallest = colorOne > colorTwo ? colorTwo : colorOne;
    const float diff = v - smallest;
    if (diff != 0.0f) {
        s = diff / v;
        h = offset + (colorOne - colorTwo) / diff;
    } else {
        s = 0.0f;
        // With no spread the channels are equal, so the hue is just the offset.
        h = offset + (colorOne - colorTwo);
    }
    h /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to about
    // 0.917.
    if (h < 0.0f) h += 1.0f;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color Color::Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s == 0.0f) return {v, v, v, 1.0f};
    if (v == 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
    // Splits the hue circle into six sectors, with t the place within one. Hue 0.5 at full
    // saturation and value gives sector 3 and t 0, so p is 0, q is 1 and the result is cyan.
    const float h6 = h * 6.0f;
    const int sector = Mathf::FloorToInt(h6);
    const float t = h6 - static_cast<float>(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * t);
    const float u = v * (1.0f - s * (1.0f - t));
    switch (sector) {
        case 0:
        // Hue 1 lands here with t 0, where u equals p, giving the same colour as hue 0.
        case 6: return {v, u, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, u, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {u, p, v, 1.0f};
        case 5:
        case -1: return {v, p, q, 1.0f};
        default:
            // Hues outside -1/6..7/6 give black.
            return {0.0f, 0.0f, 0.0f, 1.0f};
    }
}

// Ties between red and green go to red, so yellow (1, 1, 0) gets hue 1/6 and greys get hue 0.
void Color::RGBToHSV(Color color, float& h, float& s, float& v) {
    if (color.b > color.g && color.b > color.r) RGBToHSVHelper(4.0f, color.b, color.r, color.g, h, s, v);
    else if (color.g > color.r) RGBToHSVHelper(2.0f, color.g, color.b, color.r, h, s, v);
    else RGBToHSVHelper(0.0f, color.r, color.g, color.b, h, s, v);
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha stays 255 when the text has only six digits.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // The length is even by now, so text[i + 1] is in range. "#FF8000" fills 255, 128 and 0.
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Color(Color32(channels[0], channels[1], channels[2], channels[3]));
}

std::string Color::ToString() const {
    return "RGBA(" + FormatFixed(r, 3) + ", " + FormatFixed(g, 3) + ", " + FormatFixed(b, 3) + ", " +
           FormatFixed(a, 3) + ")";
}

}  // namespace engine
