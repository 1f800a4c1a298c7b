// Resizing a picture in memory: the downloaded thumbnails are kept at one size whatever came.
#include <gtest/gtest.h>

#include "engine/render/Picture.h"

namespace engine {
namespace {

// A picture of grey levels (the same value in R, G and B; alpha opaque), rows from the top.
Picture Grey(int width, int height, const std::vector<uint8_t>& levels) {
    Picture picture{width, height, {}};
    for (uint8_t level : levels) picture.rgba.insert(picture.rgba.end(), {level, level, level, 255});
    return picture;
}

std::vector<uint8_t> Levels(const Picture& picture) {
    std::vector<uint8_t> levels;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) levels.push_back(picture.rgba[i]);
    return levels;
}

TEST(PictureTest, ResizedSamplesBetweenTheNearestPixelsCentreOnCentre) {
    struct Case {
        const char* what;
        Picture from;
        int width, height;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {"its own size", Grey(2, 1, {10, 200}), 2, 1, {10, 200}},
        {"halved: the mean of two", Grey(2, 1, {0, 100}), 1, 1, {50}},
        // Centres at 0.25 and 1.75 of the source: the ends keep their own value (clamped), the
        // middles are a quarter and three quarters of the way.
        {"doubled", Grey(2, 1, {0, 100}), 4, 1, {0, 25, 75, 100}},
        {"a column doubled", Grey(1, 2, {0, 100}), 1, 4, {0, 25, 75, 100}},
        {"one pixel to a square", Grey(1, 1, {77}), 3, 3, {77, 77, 77, 77, 77, 77, 77, 77, 77}},
        {"four corners to the middle", Grey(2, 2, {0, 40, 80, 120}), 1, 1, {60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture out = c.from.Resized(c.width, c.height);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
        EXPECT_EQ(Levels(out), c.expected);
        for (size_t i = 3; i < out.rgba.size(); i += 4) EXPECT_EQ(out.rgba[i], 255);
    }
}

TEST(PictureTest, AThumbnailOfAnySizeBecomes512Square) {
    Picture wide = Grey(480, 360, std::vector<uint8_t>(480 * 360, 9));
    const Picture out = wide.Resized(512, 512);
    ASSERT_EQ(out.rgba.size(), 512u * 512u * 4u);
    EXPECT_EQ(Levels(out), std::vector<uint8_t>(512 * 512, 9));
}

}  // namespace
}  // namespace engine
