#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"

namespace engine {

// How a text is set: size in pixels, weight, the width at which lines wrap (0: only at line
// breaks), where each line sits in the block, and line spacing as a multiple of the font's line
// height.
struct TextSetting {
    int pixelSize = 24;
    FontStyle style = FontStyle::Normal;
    int wrapWidth = 0;
    float alignX = 0;  // 0 left, 0.5 centre, 1 right
    float lineSpacing = 1;
    bool operator==(const TextSetting&) const = default;
};

// A set text: white glyphs whose alpha is the coverage, RGBA8, rows top to bottom.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::vector<std::string> lines;
};

// Breaks, measures and draws text with SDL_ttf (shaped by HarfBuzz). Lines break at "\n", and
// when wrapping at spaces between words or between any two CJK characters, never before closing
// punctuation such as "、" or "」". A word longer than the line is split between characters.
class TextRasterizer {
public:
    static std::vector<std::string> BreakLines(Font& font, std::string_view text, const TextSetting& setting);
    // Width in pixels of one line of text (no breaking).
    static int LineWidth(Font& font, std::string_view line, const TextSetting& setting);
    static int LineHeight(Font& font, const TextSetting& setting);
    // Width and height of the whole block as Render would draw it.
    static std::pair<int, int> Measure(Font& font, std::string_view text, const TextSetting& setting);
    // The same for lines already broken by BreakLines.
    static std::pair<int, int> MeasureLines(Font& font, const std::vector<std::string>& lines,
                                            const TextSetting& setting);
    static TextBitmap Render(Font& font, std::string_view text, const TextSetting& setting);
};

}  // namespace engine
