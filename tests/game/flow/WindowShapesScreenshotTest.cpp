// The timing screens drawn by the OpenGL backend offscreen in an upright and a landscape window: the
// play's HUD mid-play with presses on the hit-error meter, the result screen with its histogram and
// suggestion, and the calibration mid-round. The pictures are kept in the build folder's screenshots/
// as play-hud-, result-timing- and calibration-WxH.png for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/playfield/OffsetCalibration.h"
#include "game/scenes/OffsetCalibrationSceneBuilder.h"
#include "game/session/ResultPanel.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

struct Window {
    int width, height;
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.width << "x" << w.height; }

using Pixel = std::function<bool(const uint8_t*)>;

// Pixels matching `match` inside the named element's rectangle on the screen.
int PixelsIn(const engine::Picture& picture, std::string_view element, const Pixel& match) {
    engine::GameObject* go = engine::GameObject::Find(element);
    if (!go) return -1;
    engine::Vector2 c[4];
    engine::Canvas::ScreenCorners(*go->transformAs<engine::RectTransform>(), c);
    // Screen y counts up from the bottom, the picture's rows down from the top.
    const int x0 = std::max(0, static_cast<int>(c[0].x)), x1 = std::min(picture.width, static_cast<int>(c[2].x));
    const int y0 = std::max(0, picture.height - static_cast<int>(c[2].y));
    const int y1 = std::min(picture.height, picture.height - static_cast<int>(c[0].y));
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (match(picture.Pixel(x, y))) ++count;
    return count;
}

bool Colourful(const uint8_t* p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 40; }
bool WindowColour(const uint8_t* p) {  // the Perfect, Great and Good windows' cyan, magenta and yellow
    const bool cyan = p[0] < 90 && p[1] > 150 && p[2] > 150;
    const bool magenta = p[0] > 150 && p[1] < 120 && p[2] > 150;
    const bool yellow = p[0] > 150 && p[1] > 150 && p[2] < 90;
    return cyan || magenta || yellow;
}
bool ApplyYellow(const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 100; }

// A strip at mid-height along the window's left edge, where only the video can be.
int ColourfulAtTheLeftEdge(const engine::Picture& picture) {
    int count = 0;
    for (int y = picture.height / 2 - 40; y < picture.height / 2 + 40; ++y)
        for (int x = 4; x < 40; ++x)
            if (Colourful(picture.Pixel(x, y))) ++count;
    return count;
}

void Save(const engine::Picture& picture, const std::string& name, const Window& w) {
    const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    const std::string file = name + "-" + std::to_string(w.width) + "x" + std::to_string(w.height) + ".png";
    ASSERT_TRUE(picture.SavePng((dir / file).string()));
}

std::optional<engine::Picture> Capture(HeadlessApp& app) {
    std::optional<engine::Picture> picture;
    engine::UiSystem::CaptureNextFrame([&](std::optional<engine::Picture> p) { picture = std::move(p); });
    app.RunFrames(1);
    return picture;
}

class WindowShapesScreenshotTest : public ::testing::TestWithParam<Window> {};

TEST_P(WindowShapesScreenshotTest, TheHudMidPlayTheResultAndTheCalibration) {
    const Window w = GetParam();
    // 24 notes 510 ms apart (every phase of the frames), pressed 30 ms late: enough for a suggestion.
    std::vector<int> notes;
    for (int i = 0; i < 24; ++i) notes.push_back(2000 + 510 * i);
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet(notes, 16000);
    options.screenWidth = w.width;
    options.screenHeight = w.height;
    PlaySceneSession session(options);
    std::optional<engine::Picture> hud, result, calibration;
    int hudMeterPixels = 0, histogramPixels = 0, applyPixels = 0, calibrationMeterPixels = 0;
    {
        OffscreenGl gl(session.app().runtime(), w.width, w.height);  // drawn while it lives
        ASSERT_TRUE(session.Start());
        session.app().RunFrames(10);
        engine::InputScript script;
        const engine::Vector2 centre{w.width * 0.5f, w.height * 0.5f};
        for (int ms : notes) script.Tap(ms * 0.001 + 0.030, centre);
        session.Replay(script);
        ASSERT_TRUE(session.RunUntilSec(7.2f));
        hud = Capture(session.app());
        ASSERT_TRUE(hud);
        hudMeterPixels = PixelsIn(*hud, "HitErrorMeter", WindowColour);

        ASSERT_TRUE(session.RunUntil([&] { return session.ResultShown(); }, 60 * 30));
        session.app().RunFrames(120);  // the reveal
        ASSERT_TRUE(ResultPanel::I->offsetSuggestion);
        ExpectOnScreenAndFitting("ResultPanel", w.width, w.height);  // the suggestion's two lines too
        result = Capture(session.app());
        ASSERT_TRUE(result);
        histogramPixels = PixelsIn(*result, "TimingHistogram", WindowColour);
        applyPixels = PixelsIn(*result, "btnApplyOffset", ApplyYellow);

        // The calibration, a few beats into the round, tapped 20 ms late.
        OffsetCalibration::onBack = nullptr;
        engine::SceneManager::LoadScene(std::string(OffsetCalibrationSceneBuilder::sceneName));
        session.app().RunFrames(2);
        ASSERT_TRUE(OffsetCalibration::I);
        OffsetCalibration::I->Begin();
        const engine::ClickTrack* track = OffsetCalibration::I->track();
        for (int click = 0, frame = 0; click < 10 && frame < 60 * 10; ++frame) {
            const bool due = session.app().backend().RealtimeSeconds() >= track->ScheduledSec(click) + 0.020;
            if (due) session.app().backend().Touch(0, engine::TouchPhase::Began, centre);
            session.app().RunFrames(1);
            if (due) {
                session.app().backend().Touch(0, engine::TouchPhase::Ended, centre);
                ++click;
            }
        }
        calibration = Capture(session.app());
        ASSERT_TRUE(calibration);
        calibrationMeterPixels = PixelsIn(*calibration, "HitErrorMeter", WindowColour);
    }
    Save(*hud, "play-hud", w);
    Save(*result, "result-timing", w);
    Save(*calibration, "calibration", w);
    // The video shows at the window's side, behind the HUD in a landscape window as in an upright one.
    EXPECT_GT(ColourfulAtTheLeftEdge(*hud), 36 * 80 / 2) << "the video at the window's left edge";
    EXPECT_GT(hudMeterPixels, 40) << "the meter's ticks";
    EXPECT_GT(histogramPixels, 300) << "the histogram's bars";
    EXPECT_GT(applyPixels, 1000) << "the Apply button";
    EXPECT_GT(calibrationMeterPixels, 20) << "the calibration's meter";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowShapesScreenshotTest, ::testing::Values(Window{720, 1280}, Window{1280, 720}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace korvane::test
