// A play in the player's window: the SDL backend on the real clock with real OpenGL (offscreen) and
// the audio device (the dummy driver without a sound card). Assertions hold whatever the machine's
// speed: states, order, and the shape of what is drawn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PausePanel.h"
#include "game/video/TubePlayer.h"
#include "tests/support/PlaySceneSession.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

// Runs the play scene inside a real SDL window and checks the two things a change of window shape
// can upset: the shape of the video picture and the mapping of mouse clicks to widgets. The
// fixture stores a demo sheet and the play's settings, then StartPlay loads the scene and passes
// the loading panel. Tests resize the window or push mouse events, and let frames run before they
// read the scene. Settings, hooks and the pause state are static, so the fixture resets them
// before and after each test.
constexpr int kFrameLimit = 60 * 60;  // a minute of frames at the play's pace; only a hang reaches it

class PlayWindowTest : public ::testing::Test {
protected:
    PlayWindowTest() {
        EJSaveData::ResetForTests();
        engine::AppOptions options;
        options.dataDir = dir.str();
        engine::Application::Initialize(options);
        engine::WindowOptions window;
        window.width = 540;
        window.height = 960;
        window.vsync = false;
        window.resizable = true;
        auto backend = std::make_unique<engine::SdlBackend>(window);
        // Taken before the move below: the runtime owns the backend from then on, and this pointer
        // is valid just as long as the runtime lives.
        sdl = backend.get();
        runtime = std::make_unique<engine::Runtime>(std::move(backend));
        RegisterScenes();

        std::vector<int> taps;
        // Taps every half second from 2000 to 49500 ms, 96 in all, so notes keep coming while the
        // window is resized or the play is paused.
        for (int ms = 2000; ms < 50000; ms += 500) taps.push_back(ms);
        VideoNotesData record = VideoNotesData::LoadOrNew("korvDemo001");
        record.vid = "korvDemo001";
        record.title = "Demo";
        record.sec = 60;
        record.csvNotes = test::PlaySceneSession::TapSheet(taps, 55000);
        EXPECT_TRUE(record.Save());
        EJSaveData::SetString(SaveKey::vid, "korvDemo001");
        EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
        EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::AutoGenerate));
        EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(Game::Level::Normal));
        // The hook is a static that outlives the fixture, so the destructor clears it. It turns
        // auto play on, and the tests need not hit the notes.
        Game::afterAutoPlayWritten = [] { EJSaveData::SetInt(SaveKey::autoPlay, 1); };
        GameBehaviour::SetPause(false, 1);
    }
    // The runtime goes first, while the save data and the pause state it may use are still in
    // place; the statics are reset after it for the next test.
    ~PlayWindowTest() override {
        Game::afterAutoPlayWritten = nullptr;
        runtime.reset();
        GameBehaviour::SetPause(false, 1);
        EJSaveData::ResetForTests();
    }

    bool StartPlay() {
        engine::SceneManager::LoadScene(std::string(PlaySceneBuilder::sceneName));
        return runtime->RunUntil(
            [] {
                // The condition also acts: it is checked again as frames run, and starts the play
                // once the panel has its action. The null checks cover frames in which the scene's
                // objects do not exist yet.
                if (LoadingPanel::I && LoadingPanel::I->actionOnPlay) LoadingPanel::I->OnPlay(1.0f);
                return TubePlayer::I && TubePlayer::I->vp && TubePlayer::I->vp->isPlaying();
            },
            kFrameLimit);
    }

    engine::RawImage* VideoImage() {
        engine::GameObject* go = engine::GameObject::Find("VideoScreen");
        return go ? go->GetComponent<engine::RawImage>() : nullptr;
    }

    // Resizes the window as a player dragging its corner does, and lets the scene see it.
    void Resize(int w, int h) {
        SDL_SetWindowSize(sdl->window().native(), w, h);
        runtime->RunFrames(3);
    }

    // A left click at the centre of a widget, in window coordinates (from the top left), as SDL
    // reports a real mouse: the press and the release arrive in the same frame.
    void Click(const engine::GameObject& widget) {
        engine::Vector2 c[4];
        engine::Canvas::ScreenCorners(*widget.transformAs<engine::RectTransform>(), c);
        int ww = 1, wh = 1;
        SDL_GetWindowSize(sdl->window().native(), &ww, &wh);
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre.
        const float px = (c[0].x + c[2].x) * 0.5f, py = (c[0].y + c[2].y) * 0.5f;
        const int x = int(px * float(ww) / float(engine::Screen::width()));
        // Screen y grows upwards and window y downwards, hence the flip; the ratio converts screen
        // pixels to window units. With both 960 high, a centre at 900 gives y = 60.
        const int y = int((float(engine::Screen::height()) - py) * float(wh) / float(engine::Screen::height()));
        for (Uint32 type : {Uint32(SDL_MOUSEMOTION), Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)})
            test::PushMouse(sdl->window(), type, x, y);
        runtime->RunFrames(3);
    }
    static engine::GameObject* PausePanelObject() {
        engine::GameObject* go = engine::GameObject::Find("PausePanel");
        // A closed panel counts as absent, so one call serves to check both opening and closing.
        return go && go->activeInHierarchy() ? go : nullptr;
    }

    test::TempDir dir;
    engine::SdlBackend* sdl = nullptr;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(PlayWindowTest, TheVideoKeepsItsShapeWhenTheWindowIsResized) {
    ASSERT_TRUE(StartPlay());
    ASSERT_TRUE(runtime->RunUntil([&] { return VideoImage() && VideoImage()->texture; }, kFrameLimit));
    // Looked up afresh on each call, so a size measured after a resize is never a stale one.
    auto picture = [&] { return VideoImage()->gameObject()->transformAs<engine::RectTransform>()->rect(); };
    auto aspect = [&] { return picture().width / picture().height; };
    // The largest rectangle of the video's shape in its canvas: as wide or as high as the canvas.
    auto fillsOneSide = [&] {
        const engine::Rect area =
            VideoImage()->transform()->parent()->gameObject()->transformAs<engine::RectTransform>()->rect();
        const engine::Rect r = picture();
        const bool inside = r.width <= area.width + 0.5f && r.height <= area.height + 0.5f;
        // An area of 540 x 960 holds a 16:9 picture of 540 x 303.75: the widths match and the
        // heights need not.
        return inside && (std::abs(r.width - area.width) < 0.5f || std::abs(r.height - area.height) < 0.5f);
    };
    const float video = 640.0f / 360.0f;
    EXPECT_NEAR(aspect(), video, 0.01f);
    EXPECT_TRUE(fillsOneSide());
    struct Size {
        int w, h;
    };
    for (Size size : {Size{960, 540}, Size{540, 540}, Size{400, 960}}) {
        Resize(size.w, size.h);
        // Without this, a resize that had no effect would let the shape checks pass on the old
        // size.
        ASSERT_EQ(engine::Screen::width(), size.w);
        EXPECT_NEAR(aspect(), video, 0.01f) << "window " << size.w << "x" << size.h;
        EXPECT_TRUE(fillsOneSide()) << "window " << size.w << "x" << size.h;
    }
}

TEST_F(PlayWindowTest, ThePauseButtonAnswersTheMouseInAnyWindowShape) {
    ASSERT_TRUE(StartPlay());
    ASSERT_TRUE(runtime->RunUntil([] { return Game::Sec() > 0.5f; }, kFrameLimit));
    struct Size {
        int w, h;
    };
    // Each pass must leave the play running, since the next one presses the pause button again.
    for (Size size : {Size{540, 960}, Size{960, 540}}) {
        SCOPED_TRACE(testing::Message() << "window " << size.w << "x" << size.h);
        Resize(size.w, size.h);
        engine::GameObject* button = engine::GameObject::Find("btnPause");
        ASSERT_TRUE(button);
        Click(*button);
        ASSERT_TRUE(PausePanelObject()) << "the pause panel opens";
        EXPECT_TRUE(GameBehaviour::pause());
        const float pausedAt = Game::Sec();
        runtime->RunFrames(10);
        // Exact equality is meant: even one frame's advance in the ten would fail.
        EXPECT_EQ(Game::Sec(), pausedAt) << "the play clock holds while paused";
        engine::GameObject* resume = engine::GameObject::Find("btnPlay");
        ASSERT_TRUE(resume);
        Click(*resume);
        EXPECT_FALSE(PausePanelObject()) << "continue closes the panel";
        // The clock has to move past the paused time, which a closed panel alone would not prove.
        ASSERT_TRUE(runtime->RunUntil([&] { return Game::Sec() > pausedAt + 0.1f; }, kFrameLimit));
    }
}

}  // namespace
}  // namespace korvane
