/*
 * Breaks text into lines, measures the block they make and draws it into an RGBA bitmap through
 * SDL_ttf. BreakLines cuts at newlines and hands each paragraph to WrapParagraph, which decodes it
 * to characters and picks breaks by measured width. Render breaks, measures and draws with the
 * same setting, so the bitmap has the size that Measure reports, raised to at least one pixel each
 * way.
 */
#include "engine/ui/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One code point of a UTF-8 text with the byte range it occupies.
struct Glyph {
    char32_t code;
    // `end` is one past the last byte, so it equals the next glyph's `begin`.
    size_t begin, end;
};

// A byte that starts no sequence, or a sequence cut short by the end of the text, becomes a
// one-byte glyph. The loop therefore always advances and the ranges cover the text without gaps.
std::vector<Glyph> Decode(std::string_view s) {
    std::vector<Glyph> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > s.size()) len = 1;
        // The mask keeps the lead byte's payload bits: for two bytes 0x7F >> 2 is 0x1F, so C3 A9
        // gives 3, then (3 << 6) | 0x29 = 0xE9, "é".
        char32_t code = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({code, i, i + len});
        i += len;
    }
    return out;
}

// Hangul syllables and fullwidth forms count too, so lines can also break between those.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that must not begin a line (Japanese line-breaking rules, the common subset).
bool NoBreakBefore(char32_t c) {
    static const std::u32string closers =
        U"、。，．・：；？！ー」』）］｝〉》】ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々,.!?:;)]}";
    return closers.find(c) != std::u32string::npos;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

std::string_view TrimEndSpaces(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Break opportunities of one paragraph: byte offsets where a new line may start.
std::vector<size_t> BreakPoints(const std::vector<Glyph>& glyphs) {
    std::vector<size_t> points;
    for (size_t i = 1; i < glyphs.size(); ++i) {
        const char32_t prev = glyphs[i - 1].code, cur = glyphs[i].code;
        // A run of spaces stays with the word before it and the break comes after the run: "ab
        // cd" with two spaces has its one break point at byte 4.
        if (NoBreakBefore(cur) || IsSpace(cur)) continue;
        if (IsSpace(prev) || IsCjk(prev) || IsCjk(cur)) points.push_back(glyphs[i].begin);
    }
    return points;
}

void WrapParagraph(Font& font, std::string_view para, const TextSetting& setting, std::vector<std::string>& lines) {
    // An empty paragraph still adds a line, which keeps blank lines in the block and the line list
    // from being empty.
    if (setting.wrapWidth <= 0 || para.empty()) {
        lines.emplace_back(para);
        return;
    }
    const std::vector<Glyph> glyphs = Decode(para);
    std::vector<size_t> points = BreakPoints(glyphs);
    // The paragraph's end is the last candidate, so a remainder that fits is taken whole.
    points.push_back(para.size());
    auto fits = [&](size_t from, size_t to) {
        // Trailing spaces are not counted, so a word that just fits is not pushed down by the
        // space after it.
        return TextRasterizer::LineWidth(font, TrimEndSpaces(para.substr(from, to - from)), setting) <=
               setting.wrapWidth;
    };
    size_t start = 0;
    while (start < para.size()) {
        // The furthest break point that still fits.
        size_t best = start;
        for (size_t p : points) {
            if (p <= start) continue;
            // Points ascend, so once one is too far the later ones are too.
            if (!fits(start, p)) break;
            best = p;
        }
        if (best == start) {
            // Nothing fits: split the first word between characters, at least one per line.
            size_t end = start;
            for (const Glyph& g : glyphs) {
                if (g.begin < start) continue;
                // `end > start` lets the first character through even if it is wider than the
                // line; without it `start` would never advance. At 10 pixels a character and a
                // wrap width of 25, "abcdef" becomes "ab", "cd", "ef".
                if (end > start && !fits(start, g.end)) break;
                end = g.end;
            }
            best = end;
        }
        lines.emplace_back(TrimEndSpaces(para.substr(start, best - start)));
        start = best;
        while (start < para.size() && (para[start] == ' ' || para[start] == '\t')) ++start;
    }
}

}  // namespace

int TextRasterizer::LineWidth(Font& font, std::string_view line, const TextSetting& setting) {
    if (line.empty()) return 0;
    int w = 0, h = 0;
    // A string_view need not end in a zero byte, which SDL_ttf expects, hence the copy.
    TTF_SizeUTF8(font.At(setting.pixelSize, setting.style), std::string(line).c_str(), &w, &h);
    return w;
}

int TextRasterizer::LineHeight(Font& font, const TextSetting& setting) {
    const int skip = TTF_FontLineSkip(font.At(setting.pixelSize, setting.style));
    // A skip of 20 at spacing 1.5 gives 30. The minimum of 1 keeps lines from all landing on one
    // row.
    return std::max(1, int(std::lround(float(skip) * setting.lineSpacing)));
}

std::vector<std::string> TextRasterizer::BreakLines(Font& font, std::string_view text, const TextSetting& setting) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        // Drops the carriage return of a "\r\n" line end.
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        WrapParagraph(font, para, setting, lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::pair<int, int> TextRasterizer::Measure(Font& font, std::string_view text, const TextSetting& setting) {
    return MeasureLines(font, BreakLines(font, text, setting), setting);
}

std::pair<int, int> TextRasterizer::MeasureLines(Font& font, const std::vector<std::string>& lines,
                                                 const TextSetting& setting) {
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, LineWidth(font, line, setting));
    const int lineHeight = LineHeight(font, setting);
    const int glyphHeight = TTF_FontHeight(font.At(setting.pixelSize, setting.style));
    // Only the last line takes the full glyph height: three lines at line height 32 and glyph
    // height 30 make 94. `lines` must hold at least one line, as BreakLines ensures.
    const int height = int(lines.size() - 1) * lineHeight + glyphHeight;
    return {width, height};
}

TextBitmap TextRasterizer::Render(Font& font, std::string_view text, const TextSetting& setting) {
    TextBitmap bitmap;
    bitmap.lines = BreakLines(font, text, setting);
    auto [width, height] = MeasureLines(font, bitmap.lines, setting);
    // Empty text has no width, and still gets a bitmap one pixel wide.
    bitmap.width = std::max(1, width);
    bitmap.height = std::max(1, height);
    bitmap.rgba.assign(size_t(bitmap.width) * bitmap.height * 4, 0);
    // White glyphs with zero alpha around them, so that bilinear filtering at the edges
    // fades to transparent white instead of darkening.
    for (size_t i = 0; i < bitmap.rgba.size(); i += 4) bitmap.rgba[i] = bitmap.rgba[i + 1] = bitmap.rgba[i + 2] = 255;

    TTF_Font* ttf = font.At(setting.pixelSize, setting.style);
    const int lineHeight = LineHeight(font, setting);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t n = 0; n < bitmap.lines.size(); ++n) {
        const std::string& line = bitmap.lines[n];
        // Blank lines draw nothing but keep their row, since y0 is counted from `n`.
        if (line.empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(ttf, line.c_str(), white);
        if (!rendered) continue;
        // SDL_ttf returns ARGB8888 with a padded pitch; convert so bytes are R, G, B, A.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!surface) continue;
        // Lines are aligned within the block: 60 wide in 100 at 0.5 starts at 20. A surface wider
        // than measured can make this negative, so the loop below skips columns left of the
        // bitmap.
        const int x0 = int(std::lround(float(bitmap.width - surface->w) * setting.alignX));
        const int y0 = int(n) * lineHeight;
        const auto* src = static_cast<const uint8_t*>(surface->pixels);
        for (int y = 0; y < surface->h && y0 + y < bitmap.height; ++y) {
            for (int x = 0; x < surface->w && x0 + x < bitmap.width; ++x) {
                if (x0 + x < 0) continue;
                // Rows are `pitch` bytes apart, which can be more than 4 * w; byte 3 of a pixel is
                // its alpha.
                const uint8_t alpha = src[size_t(y) * surface->pitch + size_t(x) * 4 + 3];
                uint8_t& dst = bitmap.rgba[(size_t(y0 + y) * bitmap.width + size_t(x0 + x)) * 4 + 3];
                // With tight spacing lines overlap, and the larger alpha stops a later line's
                // transparent pixels from erasing the one above.
                dst = std::max(dst, alpha);
            }
        }
        SDL_FreeSurface(surface);
    }
    return bitmap;
}

}  // namespace engine
