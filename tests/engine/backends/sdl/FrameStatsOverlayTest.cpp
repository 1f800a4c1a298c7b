// The frame-statistics overlay in a real window (SDL's offscreen driver): F3 shows it over a canvas
// that covers the screen, the game never hears the key, and F3 again hides it. The picture is kept
// as screenshots/frame-stats-overlay.png in the build folder for people to look at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <optional>

#include "engine/app/Application.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Picture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FrameStatsOverlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/SdlWindowTest.h"

namespace engine {
namespace {

// Watches F3 from inside the game.
struct KeyWatcher : Behaviour {
    bool heardF3 = false;
    void Update() override { heardF3 = heardF3 || Input::GetKeyDown(KeyCode::F3) || Input::GetKey(KeyCode::F3); }
};

// Pixels of the top-left panel's area that are the overlay's dark panel or its green text over the
// white screen.
struct PanelPixels {
    int dark = 0;
    int green = 0;
};
PanelPixels CountPanel(const Picture& picture) {
    PanelPixels count;
    for (int y = 10; y < 66; ++y)
        for (int x = 10; x < 250; ++x) {
            const uint8_t* p = picture.Pixel(x, y);
            if (p[0] < 100 && p[1] < 100 && p[2] < 100) ++count.dark;
            if (p[1] > 120 && p[1] > p[2] + 30 && p[0] < p[1]) ++count.green;
        }
    return count;
}

WindowOptions LandscapeWindow() {
    WindowOptions window = korvane::test::SdlWindowTest::DefaultWindow();
    window.width = 480;
    window.height = 320;
    window.resizable = false;
    return window;
}

class FrameStatsOverlayTest : public korvane::test::SdlWindowTest {
protected:
    FrameStatsOverlayTest() : SdlWindowTest(LandscapeWindow()) {
        // The game's own top canvas: white over the whole window, taking every touch.
        GameObject* canvas = GameObject::CreateWith<RectTransform>("GameCanvas");
        canvas->AddComponent<Canvas>()->sortingOrder = 30000;
        GameObject* cover = GameObject::CreateWith<RectTransform>("Cover", canvas->transform());
        cover->transformAs<RectTransform>()->Stretch();
        cover->AddComponent<Image>()->color = Color::white;
        watcher = GameObject::Create("Watcher")->AddComponent<KeyWatcher>();
    }

    Picture Capture() {
        std::optional<Picture> picture;
        UiSystem::CaptureNextFrame([&](std::optional<Picture> p) { picture = std::move(p); });
        runtime->RunFrame();
        EXPECT_TRUE(picture);
        return picture ? std::move(*picture) : Picture{};
    }

    void PushF3(Uint32 type) { korvane::test::PushKey(sdl->window(), type, SDL_SCANCODE_F3); }

    KeyWatcher* watcher = nullptr;
};

TEST_F(FrameStatsOverlayTest, F3ShowsItOverEverythingAndTheGameNeverHearsTheKey) {
    runtime->RunFrames(5);
    const PanelPixels before = CountPanel(Capture());
    EXPECT_EQ(before.dark, 0) << "nothing over the white cover yet";

    PushF3(SDL_KEYDOWN);
    PushF3(SDL_KEYUP);
    runtime->RunFrames(30);
    ASSERT_TRUE(FrameStatsOverlay::shown());
    const Picture shown = Capture();
    const std::filesystem::path screenshots = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(screenshots);
    EXPECT_TRUE(shown.SavePng((screenshots / "frame-stats-overlay.png").string()));
    const PanelPixels with = CountPanel(shown);
    EXPECT_GT(with.dark, 3000) << "the dark panel over the game's top canvas";
    EXPECT_GT(with.green, 100) << "the figures";

    // The figures describe the frames that ran.
    const FrameStats::Summary summary = runtime->frameStats().Summarize(FrameStatsOverlay::windowSec);
    EXPECT_GT(summary.frames, 30);
    EXPECT_GT(summary.fps, 0);
    EXPECT_GT(summary.medianMs, 0);
    EXPECT_GE(summary.p99Ms, summary.medianMs);

    PushF3(SDL_KEYDOWN);
    PushF3(SDL_KEYUP);
    runtime->RunFrames(2);
    EXPECT_FALSE(FrameStatsOverlay::shown());
    EXPECT_EQ(CountPanel(Capture()).dark, 0) << "hidden again";
    EXPECT_FALSE(watcher->heardF3);
}

TEST(FrameStatsOverlayTextTest, ShowsFramesPerSecondFrameTimesAndCpu) {
    FrameStats::Summary summary;
    summary.fps = 59.94;
    summary.medianMs = 16.68;
    summary.p99Ms = 18.24;
    summary.medianCpuMs = 2.14;
    EXPECT_EQ(FrameStatsOverlay::Describe(summary), "59.9 fps\nframe 16.7 ms, p99 18.2 ms\ncpu 2.1 ms");
}

}  // namespace
}  // namespace engine
