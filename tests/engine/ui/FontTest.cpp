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

}  // namespace
}  // namespace engine
