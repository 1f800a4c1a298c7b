#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/TextRasterizer.h"

namespace engine {
namespace {

TextSetting Wrapped(int width, int px = 24) {
    TextSetting s;
    s.pixelSize = px;
    s.wrapWidth = width;
    return s;
}

TEST(TextRasterizerTest, TheDefaultFontHasJapaneseGlyphs) {
    Font& font = *Font::Default();
    EXPECT_NE(font.file(FontStyle::Normal).find("CJK"), std::string::npos) << font.file(FontStyle::Normal);
    EXPECT_NE(font.file(FontStyle::Bold), font.file(FontStyle::Normal));
    // A kanji is about an em wide, and wider than a Latin letter.
    const TextSetting s = Wrapped(0);
    EXPECT_NEAR(TextRasterizer::LineWidth(font, "譜", s), 24, 2);
    EXPECT_LT(TextRasterizer::LineWidth(font, "i", s), TextRasterizer::LineWidth(font, "譜", s));
}

TEST(TextRasterizerTest, LinesBreakAtSpacesBetweenCjkCharactersAndNeverBeforeClosers) {
    Font& font = *Font::Default();
    struct Case {
        const char* text;
        int width;  // pixels at 24 px
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 0, {"one two three"}},
        {"first\nsecond", 0, {"first", "second"}},
        {"one two three", 90, {"one two", "three"}},
        // About four kanji fit in 100 pixels; "。" may not start a line, so it stays with its word.
        {"日本語の譜面です。", 100, {"日本語の", "譜面で", "す。"}},
        {"「パーフェクト」", 100, {"「パー", "フェク", "ト」"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto lines = TextRasterizer::BreakLines(font, c.text, Wrapped(c.width));
        EXPECT_EQ(lines, c.lines);
        for (const std::string& line : lines)
            if (c.width > 0 && line.size() > 3) {
                EXPECT_LE(TextRasterizer::LineWidth(font, line, Wrapped(c.width)), c.width);
            }
    }
    // A word longer than the line is split between letters, each piece as long as fits.
    const auto pieces = TextRasterizer::BreakLines(font, "Supercalifragilistic", Wrapped(100));
    ASSERT_GE(pieces.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        joined += pieces[i];
        EXPECT_LE(TextRasterizer::LineWidth(font, pieces[i], Wrapped(100)), 100);
        if (i + 1 < pieces.size()) {
            EXPECT_GT(TextRasterizer::LineWidth(font, pieces[i] + pieces[i + 1].substr(0, 1), Wrapped(100)), 100);
        }
    }
    EXPECT_EQ(joined, "Supercalifragilistic");
}

TEST(TextRasterizerTest, RenderedBlocksAreWhiteWithCoverageInAlphaAndAligned) {
    Font& font = *Font::Default();
    TextSetting s = Wrapped(0, 32);
    const TextBitmap left = TextRasterizer::Render(font, "Combo\n128 コンボ", s);
    auto [w, h] = TextRasterizer::Measure(font, "Combo\n128 コンボ", s);
    ASSERT_EQ(left.width, w);
    ASSERT_EQ(left.height, h);
    EXPECT_GT(h, 2 * 32);
    int covered = 0;
    for (size_t i = 0; i < left.rgba.size(); i += 4) {
        EXPECT_EQ(left.rgba[i], 255);
        covered += left.rgba[i + 3] > 128;
    }
    EXPECT_GT(covered, w * h / 20);
    // The short first line starts at the left edge when left-aligned, and is pushed right when right-aligned.
    auto firstInkColumn = [](const TextBitmap& b) {
        for (int x = 0; x < b.width; ++x)
            for (int y = 0; y < b.height / 2; ++y)
                if (b.rgba[(size_t(y) * b.width + x) * 4 + 3] > 128) return x;
        return -1;
    };
    s.alignX = 1;
    const TextBitmap right = TextRasterizer::Render(font, "Combo\n128 コンボ", s);
    EXPECT_LT(firstInkColumn(left), 6);
    EXPECT_GT(firstInkColumn(right), w / 4);
}

}  // namespace
}  // namespace engine
