// The result screen and the pause panel drawn by the OpenGL backend offscreen, with their Retry
// buttons. The pictures are kept as screenshots/result-retry.png and screenshots/pause-retry.png in
// the build folder for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/session/ResultPanel.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane {
namespace {

using test::PlaySceneSession;

constexpr int width = 540, height = 960;

// Pixels of the retry button's colour (#2B3C73) around the named element's centre.
int ButtonColouredPixels(const engine::Picture& picture, std::string_view name) {
    const engine::Vector2 centre = test::TestDriver::ScreenCenter(name);
    const int cx = static_cast<int>(centre.x), cy = height - static_cast<int>(centre.y);
    int count = 0;
    for (int y = cy - 20; y <= cy + 20; ++y)
        for (int x = cx - 60; x <= cx + 60; ++x) {
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
            const uint8_t* p = picture.Pixel(x, y);
            if (std::abs(p[0] - 0x2B) < 12 && std::abs(p[1] - 0x3C) < 12 && std::abs(p[2] - 0x73) < 12) ++count;
        }
    return count;
}

void Save(const engine::Picture& picture, const std::string& file) {
    const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(picture.SavePng((dir / file).string()));
}

TEST(RetryScreenshotTest, TheResultScreenAndThePausePanelShowRetry) {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({2000}, 4000);
    options.autoPlay = true;
    options.speed = 0.5f;
    PlaySceneSession play(options);
    std::optional<engine::Picture> pause, result;
    int pauseRetryPixels = 0;
    {
        test::OffscreenGl gl(play.app().runtime(), width, height);  // drawn while it lives
        ASSERT_TRUE(play.Start());
        play.app().RunFrames(5);
        play.driver().PressKey(engine::KeyCode::Escape);
        play.app().RunFrames(30);  // the panel fades in
        engine::UiSystem::CaptureNextFrame([&](std::optional<engine::Picture> p) { pause = std::move(p); });
        play.app().RunFrames(1);
        ASSERT_TRUE(pause);
        pauseRetryPixels = ButtonColouredPixels(*pause, "btnRetry");
        play.driver().Click("btnPlay");
        ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 20));
        play.app().RunFrames(300);  // the reveal, at half speed
        engine::UiSystem::CaptureNextFrame([&](std::optional<engine::Picture> p) { result = std::move(p); });
        play.app().RunFrames(1);
    }
    ASSERT_TRUE(pause && result);
    Save(*pause, "pause-retry.png");
    Save(*result, "result-retry.png");
    EXPECT_GT(pauseRetryPixels, 2000) << "the pause panel's retry button";
    EXPECT_GT(ButtonColouredPixels(*result, "buttonRetry"), 2000) << "the result screen's retry button";
    EXPECT_EQ(ResultPanel::I->textLevel->text.substr(ResultPanel::I->textLevel->text.size() - 4), "0.5x");
}

}  // namespace
}  // namespace korvane
