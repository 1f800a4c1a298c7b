/*
 * Stores the video record and session settings of a play, then drives the real scene frame by
 * frame through its singletons. The constructor writes all of this before Load or Start asks for
 * the scene; RunUntilSec, Replay and TapNextFrame then act on the running play. The save store,
 * the pause state and the auto-play hook are static, so the destructor resets them, and two
 * sessions must not overlap.
 */
#include "tests/support/PlaySceneSession.h"

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/session/GameBehaviour.h"
#include "game/session/LoadingPanel.h"
#include "game/session/ResultPanel.h"
#include "game/video/TubePlayer.h"

namespace korvane::test {

PlaySceneSession::PlaySceneSession(const Options& options) : options_(options) {
    // Comes before the app and the record, so that no save of an earlier test is carried into this
    // play.
    EJSaveData::ResetForTests();
    app_ = std::make_unique<HeadlessApp>(1.0 / 60.0, options.screenWidth, options.screenHeight, options.language);
    driver_ = std::make_unique<TestDriver>(*app_);
    RegisterScenes();
    VideoNotesData record = VideoNotesData::LoadOrNew(options.vid);
    record.vid = options.vid;
    record.title = "Demo";
    record.sec = 60;
    record.csvNotes = options.sheet;
    EXPECT_TRUE(record.Save()) << "the video record of the play";
    EJSaveData::SetString(SaveKey::vid, options.vid);
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::AutoGenerate));
    EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(options.level));
    EJSaveData::SetInt(SaveKey::gameDirectTap, options.directTap ? 1 : 0);
    // Copied for the hook, which can run after the caller's `options` is gone.
    const bool autoPlay = options.autoPlay;
    Game::afterAutoPlayWritten = [autoPlay] {
        if (autoPlay) EJSaveData::SetInt(SaveKey::autoPlay, 1);
    };
    GameBehaviour::SetPause(false, 1);
}

PlaySceneSession::~PlaySceneSession() {
    Game::afterAutoPlayWritten = nullptr;
    // The driver was built on *app_, so it goes before the app.
    driver_.reset();
    app_.reset();
    GameBehaviour::SetPause(false, 1);
    EJSaveData::ResetForTests();
}

void PlaySceneSession::Load() { engine::SceneManager::LoadScene(std::string(PlaySceneBuilder::sceneName)); }

bool PlaySceneSession::Start(int maxFrames) {
    Load();
    const float speed = options_.speed;
    return app_->RunUntil(
        [speed] {
            // The condition also does the pressing: each check presses play while the panel exists
            // and has its action set, but only a playing video ends the wait.
            if (LoadingPanel::I && LoadingPanel::I->actionOnPlay) LoadingPanel::I->OnPlay(speed);
            return TubePlayer::I && TubePlayer::I->vp && TubePlayer::I->vp->isPlaying();
        },
        maxFrames);
}

bool PlaySceneSession::RunUntilSec(float sec, int maxFrames) {
    return app_->RunUntil([sec] { return Game::Sec() >= sec; }, maxFrames);
}

void PlaySceneSession::Replay(engine::InputScript script) {
    // The script's video times on the simulated clock, from the video clock's smoothed time of the
    // last frame (the play time before its adjustments); an event is seen in the frame after the one
    // that reached its time, as in the play command's replay.
    const double videoSec = static_cast<double>(TubePlayer::I->videoClock.sec);
    // With the backend clock at 12.5 s and the video at 2.0 s, the shift is 10.5, and an event
    // scripted for 3.0 s is placed at 13.5 s.
    const double shift = app_->backend().RealtimeSeconds() - videoSec;
    for (engine::InputEvent& e : script.events) e.time += shift;
    app_->backend().SetScript(std::move(script));
}

void PlaySceneSession::TapNextFrame(int fingerId) {
    const engine::Vector2 centre{270, 300};
    app_->backend().Touch(fingerId, engine::TouchPhase::Began, centre);
    app_->RunFrames(1);
    // Handed over after the frame has run, so the lift needs one more frame, which the caller has
    // to run.
    app_->backend().Touch(fingerId, engine::TouchPhase::Ended, centre);
}

bool PlaySceneSession::ResultShown() const { return ResultPanel::I != nullptr; }

std::string PlaySceneSession::TapSheet(const std::vector<int>& tapMs, int endMs) {
    std::string text;
    // Times are written in the order given. Taps {1000} with endMs 5000 give "2,1000,1,1,0,0,
    // 1,5000,0,0,0,0,  "; with no taps only the closing entry remains.
    for (int ms : tapMs) text += "2," + std::to_string(ms) + ",1,1,0,0,  ";
    return text + "1," + std::to_string(endMs) + ",0,0,0,0,  ";
}

}  // namespace korvane::test
