/*
 * Checks how YouTube links are recognised and rewritten, and how seconds and duration texts become
 * display texts and numbers. Each test runs in a fixture that sets the four host settings before
 * the body, so the expected addresses do not depend on the build's own values. The link and time
 * tests walk tables of inputs, and a failing row prints its input.
 */
#include "game/video/YoutubeUrl.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedBuildSetting.h"

namespace korvane {
namespace {

// The service's hosts, fixed here so that the cases read like real links.
class YoutubeUrlTest : public ::testing::Test {
protected:
    test::ScopedBuildSetting main_{"youtubeHost", "youtube.com"};
    test::ScopedBuildSetting www_{"youtubeWwwHost", "www.youtube.com"};
    test::ScopedBuildSetting mobile_{"youtubeMobileHost", "m.youtube.com"};
    test::ScopedBuildSetting short_{"youtubeShortHost", "youtu.be"};
};

TEST_F(YoutubeUrlTest, WatchAddressOfAnId) {
    EXPECT_EQ(YoutubeUrl::GetVideoURL("dQw4w9WgXcQ"), "https://youtube.com/watch?v=dQw4w9WgXcQ");
}

TEST_F(YoutubeUrlTest, RecognisedShapes) {
    const struct {
        const char* url;
        const char* id;
    } cases[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"  https://youtube.com/watch?v=dQw4w9WgXcQ\n", "dQw4w9WgXcQ"},
        {"https://m.youtube.com/watch?feature=share&v=dQw4w9WgXcQ&t=5", "dQw4w9WgXcQ"},
        {"https://youtu.be/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"https://youtu.be/dQw4w9WgXcQ?t=42", "dQw4w9WgXcQ"},
        {"https://www.youtube.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"https://www.youtube.com/v/dQw4w9WgXcQ?version=3&hl=en", "dQw4w9WgXcQ"},
        {"https://m.youtube.com/watch#v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"https://m.youtube.com/watch?v=dQw4w9WgXcQ#dialog", "dQw4w9WgXcQ"},
        {"https://example.com/page?v=ab=c", "ab=c"},
        {"v=plain", "plain"},
    };
    for (const auto& c : cases) {
        std::optional<std::string> normalized, id;
        EXPECT_TRUE(YoutubeUrl::TryNormalizeYoutubeUrlLocal(c.url, normalized, id)) << c.url;
        EXPECT_EQ(id, c.id) << c.url;
        // The result uses the main host whatever host came in, so even the example.com row becomes
        // a youtube.com address. In that row the value is cut at the first '=' only, so "v=ab=c"
        // gives the id "ab=c".
        EXPECT_EQ(normalized, "https://youtube.com/watch?v=" + std::string(c.id)) << c.url;
        EXPECT_EQ(YoutubeUrl::GetVideoID(c.url), c.id) << c.url;
    }
}

TEST_F(YoutubeUrlTest, NotRecognised) {
    for (const char* url :
         {"https://www.youtube.com/@channel", "https://www.youtube.com/results?search_query=v",
          "https://youtube.com/watch?v=a&v=b", "https://youtube.com/watch?a=1&a=2&v=x", "youtube.com/v/dQw4w9WgXcQ",
          "https:///v/dQw4w9WgXcQ", "https://youtube.com/watch?v=", "https://youtube.com/watch?v=&x=1", "", "   "}) {
        // Both outputs start filled, so a refusal passes only if it clears them.
        std::optional<std::string> normalized = "stale", id = "stale";
        EXPECT_FALSE(YoutubeUrl::TryNormalizeYoutubeUrlLocal(url, normalized, id)) << url;
        EXPECT_FALSE(normalized.has_value()) << url;
        EXPECT_FALSE(id.has_value()) << url;
    }
}

TEST_F(YoutubeUrlTest, TimeTexts) {
    // Hours are dropped: 3725 s is 1 h 2 min 5 s and gives "2:05". 59.9996 rounds up to a full
    // minute, while 65.4 stays at 1:05. Below zero, minutes and seconds each carry their own sign.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0, "0:00"},        {65.4f, "1:05"}, {600, "10:00"}, {3725, "2:05"},
                 {59.9996f, "1:00"}, {-5, "0:-05"},   {-65, "-1:-05"}};
    for (const auto& c : cases) EXPECT_EQ(YoutubeUrl::GetTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(YoutubeUrlTest, DurationTexts) {
    EXPECT_EQ(YoutubeUrl::GetTimeText(std::string_view("PT4M13S")), "4:13");
    EXPECT_EQ(YoutubeUrl::GetSec("PT4M13S"), 253.0f);
    // 1 h 2 min 3.5 s is 3723.5 s, at 10,000,000 ticks a second. An unreadable text gives -1 tick,
    // which GetSec reports as -0.0000001 and GetTimeText shows as "0:00".
    EXPECT_EQ(YoutubeUrl::GetTimeSpan("PT1H2M3.5S").ticks(), 37235000000);
    EXPECT_EQ(YoutubeUrl::GetTimeSpan("four minutes").ticks(), -1);
    EXPECT_EQ(YoutubeUrl::GetTimeText(std::string_view("garbage")), "0:00");
    EXPECT_EQ(YoutubeUrl::GetSec("garbage"), -0.0000001f);
}

}  // namespace
}  // namespace korvane
