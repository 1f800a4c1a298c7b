/*
 * Checks how the text cache ages: a text that is no longer requested first loses its pixels and
 * later its whole entry. Show advances the engine clock by 1/60 s before each request, so the
 * tests measure time in calls. The cache and the clock are static, so the fixture resets both
 * around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextCache.h"

namespace engine {
namespace {

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        TextCache::Clear();
        setting.pixelSize = 24;
    }
    void TearDown() override {
        TextCache::Clear();
        Time::Reset();
    }
    // One frame in which a label shows `text`.
    const TextCache::Entry& Show(const char* text) {
        Time::BeginFrame(1.0 / 60.0);
        return TextCache::Get(*font, text, setting, true);
    }

    std::shared_ptr<Font> font = Font::Default();
    TextSetting setting;
};

TEST_F(TextCacheTest, AShownTextKeepsItsPixelsAndAnOldOneGivesThemUpButDrawsTheSameAgain) {
    // Held weakly, so that the test itself does not keep the texture alive.
    std::weak_ptr<Texture> old = Show("123 Combo!").texture;
    const std::span<const uint8_t> drawn = old.lock()->pixels();
    // Copied because the span points into a texture that is due to be released.
    const std::vector<uint8_t> oldPixels(drawn.begin(), drawn.end());
    std::shared_ptr<Texture> shown = Show("124 Combo!").texture;
    // A combo counter moves on; the label shows its latest value for two seconds.
    for (int frame = 0; frame < 120; ++frame) EXPECT_EQ(Show("124 Combo!").texture, shown);
    EXPECT_TRUE(old.expired()) << "the pixels of a text nobody showed for a second are let go";
    const size_t entries = TextCache::size();
    const TextCache::Entry& again = Show("123 Combo!");
    EXPECT_EQ(TextCache::size(), entries) << "its size was kept";
    ASSERT_TRUE(again.texture);
    EXPECT_TRUE(std::ranges::equal(again.texture->pixels(), oldPixels));
}

TEST_F(TextCacheTest, ATextNotAskedForTenSecondsIsForgotten) {
    Show("first");
    const size_t withFirst = TextCache::size();
    // 700 frames at 1/60 s are about 11.7 s, past the ten-second limit.
    for (int frame = 0; frame < 700; ++frame) Show("second");
    EXPECT_EQ(TextCache::size(), withFirst) << "first gone, second in";
    for (int frame = 0; frame < 10; ++frame) Show("first");
    // Only 1/6 s has passed since "second" was shown, so both entries are present.
    EXPECT_EQ(TextCache::size(), withFirst + 1);
}

}  // namespace
}  // namespace engine
