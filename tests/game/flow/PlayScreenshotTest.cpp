// The whole play drawn by the OpenGL backend offscreen: the demo video behind the grid, notes on their
// way, the HUD. The picture is kept as screenshots/play.png in the build folder for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/ui/UiSystem.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane {
namespace {

TEST(PlayScreenshotTest, ShowsTheVideoTheGridTheNotesAndTheHud) {
    test::PlaySceneSession::Options options;
    std::vector<int> taps;
    for (int ms = 1000; ms < 9000; ms += 250) taps.push_back(ms);
    options.sheet = test::PlaySceneSession::TapSheet(taps, 10000);
    options.autoPlay = true;
    test::PlaySceneSession play(options);
    std::optional<engine::Picture> picture;
    {
        test::OffscreenGl gl(play.app().runtime());  // drawn while it lives
        ASSERT_TRUE(play.Start());
        ASSERT_TRUE(play.RunUntilSec(4.0f));
        engine::UiSystem::CaptureNextFrame([&](std::optional<engine::Picture> p) { picture = std::move(p); });
        play.app().RunFrames(1);
    }
    ASSERT_TRUE(picture);
    const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(picture->SavePng((dir / "play.png").string()));

    // The video's colour bars are fully saturated: pure yellow and green stand out from the neon scene.
    int yellow = 0, cyanGlow = 0;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            const uint8_t* p = picture->Pixel(x, y);
            if (p[0] > 150 && p[1] > 150 && p[2] < 60) ++yellow;
            if (p[1] > 180 && p[2] > 200) ++cyanGlow;
        }
    EXPECT_GT(yellow, 2000) << "the video picture";
    EXPECT_GT(cyanGlow, 2000) << "the cells and the fever gauge";
    // The pause button's two white bars, top right (rows of the picture count from the top).
    int white = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 470; x < 520; ++x) {
            const uint8_t* p = picture->Pixel(x, y);
            if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++white;
        }
    EXPECT_GT(white, 200) << "the pause button";
}

}  // namespace
}  // namespace korvane
