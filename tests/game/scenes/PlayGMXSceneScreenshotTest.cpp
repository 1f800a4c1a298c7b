// Renders the playfield offscreen with the OpenGL backend and keeps the pictures in the build folder
// (screenshots/playfield*.png) for people to look at; checks that the grid and the notes are drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/playfield/GMXNoteTrace.h"
#include "game/session/MultiTouch.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

// A stand-in for a video frame: a bright, busy picture behind the 3D scene.
std::shared_ptr<Texture> VideoStandIn() {
    auto texture = std::make_shared<Texture>(160, 284);
    std::span<uint8_t> px = texture->mutablePixels();
    for (int y = 0; y < texture->height(); ++y)
        for (int x = 0; x < texture->width(); ++x) {
            uint8_t* p = &px[(size_t(y) * texture->width() + x) * 4];
            const float fy = float(y) / float(texture->height());
            const float band = 0.5f + 0.5f * float(std::sin(double(x + y) * 0.07));
            p[0] = uint8_t(120 + 90 * fy * band);
            p[1] = uint8_t(90 + 60 * band);
            p[2] = uint8_t(150 + 80 * (1 - fy));
            p[3] = 255;
        }
    texture->Apply();
    return texture;
}

void AddVideoBehind(Camera* camera) {
    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("VideoCanvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = 900;
    GameObject* video = GameObject::CreateWith<RectTransform>("VideoPicture", canvasObject->transform());
    video->transformAs<RectTransform>()->Stretch();
    auto* raw = video->AddComponent<RawImage>();
    raw->texture = VideoStandIn();
    raw->raycastTarget = false;
}

// Every kind of note, arriving over a few seconds on several cells.
std::vector<Note> Showcase() {
    using T = Note::Type;
    std::vector<Note> entries;
    const T kinds[] = {T::Tap, T::Fast, T::Slow, T::Accel, T::Fall, T::Jump, T::Shift, T::Tap};
    for (int i = 0; i < 24; ++i) {
        const T kind = kinds[i % 8];
        const int y = kind == T::Fall ? 0 : kind == T::Jump ? 2 : (i * 7) % 3;
        entries.push_back(PlayfieldHarness::Entry(kind, 1500 + 230 * i, (i * 5) % 4, y));
    }
    return PlayfieldHarness::Sheet(entries, 9000);
}

struct Shot {
    std::string file;
    bool overVideo;
    Game::Level level;
};

class PlayGMXSceneScreenshotTest : public ::testing::TestWithParam<Shot> {};

TEST_P(PlayGMXSceneScreenshotTest, DrawsTheGridAndApproachingNotes) {
    const Shot& shot = GetParam();
    PlaySettings settings;
    settings.autoPlay = true;
    settings.level = shot.level;
    settings.mode = Game::Mode::UGCBeat;  // the sheet's own note kinds, the Square grid
    PlayfieldHarness play(settings);
    std::optional<Picture> picture;
    {
        const OffscreenGl gl(play.app().runtime());
        play.Start(Showcase());
        if (shot.overVideo) AddVideoBehind(play.objects().camera);
        play.RunUntilSec(3.05f);
        UiSystem::CaptureNextFrame([&](std::optional<Picture> p) { picture = std::move(p); });
        play.RunFrames(1);
    }
    ASSERT_TRUE(picture);
    const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(picture->SavePng((dir / shot.file).string()));

    // The cells glow cyan over the background and the notes add their colours.
    int lit = 0, magenta = 0;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            const uint8_t* p = picture->Pixel(x, y);
            if (p[1] > 180 && p[2] > 200) ++lit;
            if (p[0] > 200 && p[1] < 160 && p[2] > 150) ++magenta;
        }
    EXPECT_GT(lit, 2000) << "the cells";
    EXPECT_GT(magenta, 100) << "the pink tap notes";
}

// Counts the pixels where the cells' cyan glow shows.
int LitPixels(const Picture& picture) {
    int lit = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.Pixel(x, y);
            if (p[1] > 180 && p[2] > 200) ++lit;
        }
    return lit;
}

TEST(PlayGMXSceneShapesTest, DrawsEveryArrangement) {
    PlaySettings settings;
    settings.mode = Game::Mode::UGCBeat;
    PlayfieldHarness play(settings);
    const OffscreenGl gl(play.app().runtime());
    std::vector<Note> moves;
    for (int type = 0; type < GMXNotes::gmxGridCount; ++type)
        moves.push_back(PlayfieldHarness::Entry(Note::Type::Grid, 1000 * (type + 1), type, 0, 0, 0));
    play.Start(PlayfieldHarness::Sheet(moves, 20000), 0);
    const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    for (int type = 0; type < GMXNotes::gmxGridCount; ++type) {
        // One shape a second, switched at once.
        play.RunUntilSec(1.0f * (type + 1) + 0.5f);
        std::optional<Picture> picture;
        UiSystem::CaptureNextFrame([&](std::optional<Picture> p) { picture = std::move(p); });
        play.RunFrames(1);
        const auto name = GMXNotes::GridTypeName(static_cast<GMXNotes::GridType>(type));
        ASSERT_TRUE(picture);
        ASSERT_TRUE(picture->SavePng((dir / ("grid-" + std::string(name) + ".png")).string()));
        EXPECT_GT(LitPixels(*picture), 1500) << name;
    }
}

// Pixels of a picture of the trace: its colour (the line), a warm tone on the blue floor under the grid
// (the line's shadow) and white away from the note (the touch guide).
struct TracePixels {
    int line = 0, shadow = 0, guide = 0;
};

TracePixels CountTracePixels(const Picture& picture, Vector2 note, float gridBottomY, float gridTopY) {
    TracePixels n;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.Pixel(x, y);
            const int r = p[0], g = p[1], b = p[2];
            // Picture rows run from the top, screen positions from the bottom.
            const float sy = float(picture.height - 1 - y);
            const bool nearNote = std::hypot(float(x) - note.x, sy - note.y) < 70;
            if (r > 170 && g > 90 && g < 210 && b < 130) ++n.line;
            if (sy < gridBottomY && r > b + 25 && r > 40) ++n.shadow;
            if (sy >= gridBottomY && sy <= gridTopY && !nearNote && r > 210 && g > 210 && b > 210) ++n.guide;
        }
    return n;
}

// A trace across five cells, followed by auto play: the path line fading into the distance, its shadow
// on the floor and the touch guide on the grid plane.
TEST(PlayGMXSceneTraceTest, DrawsTheLineItsShadowAndTheGuideWhileFollowed) {
    PlaySettings settings;
    settings.autoPlay = true;
    settings.directTap = true;
    PlayfieldHarness play(settings);
    const OffscreenGl gl(play.app().runtime());
    using T = Note::Type;
    const std::vector<Note> trace = {
        PlayfieldHarness::Entry(T::Trace, 2000, 0, 0, 0, 6), PlayfieldHarness::Entry(T::Trace, 2400, 1, 0),
        PlayfieldHarness::Entry(T::Trace, 2800, 1, 1),       PlayfieldHarness::Entry(T::Trace, 3200, 2, 1),
        PlayfieldHarness::Entry(T::Trace, 3600, 2, 2),       PlayfieldHarness::Entry(T::Trace, 4000, 3, 2)};
    play.Start(PlayfieldHarness::Sheet(trace, 6000));
    const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    auto shoot = [&](float sec, const char* file) {
        play.RunUntilSec(sec);
        std::optional<Picture> picture;
        UiSystem::CaptureNextFrame([&](std::optional<Picture> p) { picture = std::move(p); });
        play.RunFrames(1);
        if (picture) {
            EXPECT_TRUE(picture->SavePng((dir / file).string()));
        }
        return picture;
    };
    // Before the trace is made, as it approaches its head's cell, and while it is followed.
    const auto before = shoot(0.2f, "playfield-trace-before.png");
    shoot(1.7f, "playfield-trace-approach.png");
    const auto followed = shoot(2.5f, "playfield-trace.png");
    ASSERT_TRUE(before && followed);
    auto* note = dynamic_cast<GMXNoteTrace*>(play.notes().noteObjects[0].get());
    ASSERT_TRUE(note);
    const Vector2 cross = MultiTouch::WorldToScreen(note->crossP);
    const float bottom = play.CellOnScreen(0, 0).y - 60;
    const float top = play.CellOnScreen(0, 2).y + 60;
    const TracePixels empty = CountTracePixels(*before, cross, bottom, top);
    const TracePixels drawn = CountTracePixels(*followed, cross, bottom, top);
    EXPECT_GT(drawn.line, 500) << "the line";
    EXPECT_GT(drawn.shadow, 800) << "its shadow";
    EXPECT_GT(drawn.guide, 100) << "the guide";
    EXPECT_LT(empty.line + empty.shadow + empty.guide, 50) << "none of it before the trace";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PlayGMXSceneScreenshotTest,
                         ::testing::Values(Shot{"playfield.png", false, Game::Level::Normal},
                                           Shot{"playfield-over-video.png", true, Game::Level::Normal}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return info.param.overVideo ? "OverVideo" : "Plain";
                         });

}  // namespace
}  // namespace korvane::test
