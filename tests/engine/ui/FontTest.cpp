#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "engine/ui/Font.h"
#include "engine/ui/TextRasterizer.h"

namespace engine {
namespace {

// Every opened face keeps its font file open.
long OpenFiles() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
}

TEST(FontTest, AWindowResizedThroughManySizesKeepsOnlyAFewFacesOpen) {
    // Labels scale with the window, so dragging its edge asks the font for a new pixel size in
    // almost every frame; the faces of sizes no longer shown must not pile up.
    const long before = OpenFiles();
    {
        std::shared_ptr<Font> font = Font::Find("Noto Sans CJK JP:lang=ja");
        TextSetting setting;
        setting.pixelSize = 20;
        const int width20 = TextRasterizer::LineWidth(*font, "譜面 score", setting);
        const int height20 = TextRasterizer::LineHeight(*font, setting);
        long mostOpen = 0;
        for (int px = 8; px < 208; ++px) {
            for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
                setting.pixelSize = px;
                setting.style = style;
                ASSERT_GT(TextRasterizer::LineWidth(*font, "譜面 score", setting), 0) << px;
                mostOpen = std::max(mostOpen, OpenFiles() - before);
            }
        }
        EXPECT_LE(mostOpen, Font::maxOpenFaces);
        // A size closed on the way measures as before once it is asked for again.
        setting.pixelSize = 20;
        setting.style = FontStyle::Normal;
        EXPECT_EQ(TextRasterizer::LineWidth(*font, "譜面 score", setting), width20);
        EXPECT_EQ(TextRasterizer::LineHeight(*font, setting), height20);
    }
    EXPECT_EQ(OpenFiles(), before) << "a font closes its faces when it goes";
}

TEST(FontTest, AFaceSetToASizeDrawsAndMeasuresAsOneOpenedAtIt) {
    // With every face of a style taken, a new size is set on the least recently asked face: the
    // text it draws must not differ by a pixel from a face opened at that size.
    std::shared_ptr<Font> opened = Font::Find("Noto Sans CJK JP:lang=ja");
    std::shared_ptr<Font> reused = Font::Find("Noto Sans CJK JP:lang=ja");
    TextSetting setting;
    for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
        setting.style = style;
        for (int px = 40; px < 40 + Font::maxFacesPerStyle; ++px) {
            setting.pixelSize = px;
            ASSERT_GT(TextRasterizer::LineWidth(*reused, "譜面 score", setting), 0);
        }
    }
    for (int px : {13, 24, 41, 64}) {
        for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
            setting.pixelSize = px;
            setting.style = style;
            const TextBitmap expected = TextRasterizer::Render(*opened, "譜面 Score 1,234\nコンボ Combo!", setting);
            const TextBitmap drawn = TextRasterizer::Render(*reused, "譜面 Score 1,234\nコンボ Combo!", setting);
            EXPECT_EQ(drawn.width, expected.width) << px;
            EXPECT_EQ(drawn.height, expected.height) << px;
            EXPECT_TRUE(drawn.rgba == expected.rgba) << "size " << px << " style " << int(style);
            EXPECT_EQ(TextRasterizer::LineHeight(*reused, setting), TextRasterizer::LineHeight(*opened, setting));
        }
    }
}

}  // namespace
}  // namespace engine
