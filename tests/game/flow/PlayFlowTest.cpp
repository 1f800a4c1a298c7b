// Whole plays on the real play scene, headless: the demo video, the clock, the playfield, the panels.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/CrazyGrid.h"
#include "game/playfield/GMXNotes.h"
#include "game/session/GameBehaviour.h"
#include "game/session/GetReadyPanel.h"
#include "game/session/PausePanel.h"
#include "game/session/ResultPanel.h"
#include "game/video/TubePlayer.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane {
namespace {

using test::PlaySceneSession;

bool Active(std::string_view name) {
    engine::GameObject* found = engine::GameObject::Find(name);
    return found != nullptr;
}

TEST(PlayFlowTest, AutoPlayReachesTheResultWithEveryNotePerfectAndChangesNoRecord) {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({1000, 1500, 2000, 2500, 3000, 3500, 4000}, 5500);
    options.autoPlay = true;
    PlaySceneSession play(options);
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 10));

    const ResultPoints& points = ResultPanel::I->resultPoints;
    EXPECT_EQ(points.Get(Note::Eval::Perfect), 7);
    EXPECT_EQ(points.GetNotesTotal(), 7);
    EXPECT_EQ(points.score, 0);  // auto play scores nothing
    EXPECT_EQ(points.grade, ResultPoints::Grade::S);
    const VideoNotesData record = VideoNotesData::Load("korvDemo001");
    EXPECT_EQ(record.bestScore, 0);
    EXPECT_EQ(record.plays, 0);
    EXPECT_EQ(record.csvNotes, options.sheet);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::exp, 0), 1);
}

TEST(PlayFlowTest, TheCameraStandsAtTheStartingGridsPlacementOfEveryLevel) {
    for (const Game::Level level : {Game::Level::Easy, Game::Level::Normal, Game::Level::Hard, Game::Level::Crazy}) {
        SCOPED_TRACE(static_cast<int>(level));
        PlaySceneSession::Options options;
        options.sheet = PlaySceneSession::TapSheet({3000}, 5000);
        options.level = level;
        PlaySceneSession play(options);
        ASSERT_TRUE(play.Start());
        play.app().RunFrames(2);
        const GMXNotes& notes = *static_cast<GMXNotes*>(Game::I->gameNotes);
        const GMXNotes::GridType start = CrazyGrid::levelGrid[static_cast<size_t>(level)];
        const engine::Transform& placement = *notes.gmxCameraBases[static_cast<size_t>(start)];
        EXPECT_NEAR(CameraUtil::p.x, placement.position().x, 1e-4f);
        EXPECT_NEAR(CameraUtil::p.y, placement.position().y, 1e-4f);
        EXPECT_NEAR(engine::Quaternion::Angle(CameraUtil::q, placement.rotation()), 0.0f, 0.01f);
    }
}

TEST(PlayFlowTest, PressesAtKnownOffsetsGiveThePredictedEvaluations) {
    // Taps at 2 s, 3 s and 4 s: on time, 0.15 s early, and not pressed at all.
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({2000, 3000, 4000}, 6000);
    PlaySceneSession play(options);
    ASSERT_TRUE(play.Start());
    const float frame = 1.0f / 60.0f;
    ASSERT_TRUE(play.RunUntilSec(2.0f - frame));
    play.TapNextFrame();
    ASSERT_TRUE(play.RunUntilSec(3.0f - 0.15f - frame));
    play.TapNextFrame();
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 10));

    const ResultPoints& points = ResultPanel::I->resultPoints;
    EXPECT_EQ(points.Get(Note::Eval::Perfect), 1);
    EXPECT_EQ(points.Get(Note::Eval::Good), 1);
    EXPECT_EQ(points.Get(Note::Eval::Miss), 1);
    EXPECT_EQ(points.maxCombo, 2);
    // Normal anywhere: rate 1.2 -> Perfect 36 + Good 12.
    EXPECT_EQ(points.score, 48);
    EXPECT_EQ(points.grade, ResultPoints::Grade::C);
    const VideoNotesData record = VideoNotesData::Load("korvDemo001");
    EXPECT_EQ(record.bestScore, 48);
    EXPECT_EQ(record.plays, 1);
}

TEST(PlayFlowTest, GameOverOpensOnTheEmptyingMissAndContinueRewindsAndCountsDown) {
    std::vector<int> taps;
    for (int ms = 1000; ms <= 9000; ms += 400) taps.push_back(ms);
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet(taps, 20000);
    PlaySceneSession play(options);
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(play.RunUntil([] { return Active("GameOverPanel"); }, 60 * 20));
    // At Normal the ring of ten starts at ten Greats (sum 20); nine misses bring it to 2, at or below 3.
    EXPECT_EQ(Game::I->resultPoints->Get(Note::Eval::Miss), 9);
    EXPECT_TRUE(GameBehaviour::pause());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // The buttons come after 1.5 s of real time.
    EXPECT_FALSE(Active("bContinue"));
    play.app().RunFrames(95);
    ASSERT_TRUE(Active("bContinue"));
    const float before = TubePlayer::I->videoClock.sec;
    play.driver().Click("bContinue");
    EXPECT_NEAR(TubePlayer::I->videoClock.sec, before - 3.0f, 0.05f);
    ASSERT_TRUE(Active("GetReadyPanel"));
    auto counter = [] { return engine::GameObject::Find("textCounter")->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(counter(), "3");
    play.app().RunFrames(30);
    EXPECT_EQ(counter(), "3");
    play.app().RunFrames(35);
    EXPECT_EQ(counter(), "2");
    play.app().RunFrames(60);
    EXPECT_EQ(counter(), "1");
    ASSERT_TRUE(play.RunUntil([] { return !Active("GetReadyPanel"); }, 90));
    play.app().RunFrames(1);
    EXPECT_FALSE(GameBehaviour::pause());
    EXPECT_TRUE(TubePlayer::I->vp->isPlaying());
}

TEST(PlayFlowTest, TwoFingersLiftedFromNextInOneFrameAddTheScoreToTheTotalOnce) {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({2000}, 4000);
    PlaySceneSession play(options);
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(play.RunUntilSec(2.0f - 1.0f / 60.0f));
    play.TapNextFrame();
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 10));
    play.app().RunFrames(150);  // the reveal shows Next
    const int score = ResultPanel::I->resultPoints.score;
    ASSERT_GT(score, 0);
    // Both thumbs on the button: each finger's release is a click of its own.
    const engine::Vector2 at = test::TestDriver::ScreenCenter("buttonNext");
    for (const auto phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
        for (int finger : {1, 2}) play.app().backend().Touch(finger, phase, at);
        play.app().RunFrames(1);
    }
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::totalPoints, 0), score);
}

TEST(PlayFlowTest, NextAfterAnSGradeFromTheSecondPlayOnAsksForTheReviewOnceBeforeTheHub) {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({2000}, 4000);
    PlaySceneSession play(options);
    EJSaveData::SetInt(SaveKey::exp, 1);  // one play before this one
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(play.RunUntilSec(2.0f - 1.0f / 60.0f));
    play.TapNextFrame();
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 10));
    ASSERT_EQ(ResultPanel::I->resultPoints.grade, ResultPoints::Grade::S);
    play.app().RunFrames(150);  // the reveal shows Next
    const int score = ResultPanel::I->resultPoints.score;

    play.driver().Click("buttonNext");
    play.app().RunFrames(1);
    ASSERT_TRUE(Active("PanelMessage"));
    EXPECT_EQ(play.driver().Find("headLine")->GetComponent<engine::Text>()->text, "Rate Us");
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::reviewAsked, 0), 1);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::totalPoints, 0), 0);  // still on the result screen

    play.driver().Click("btnNo");
    play.app().RunFrames(2);
    EXPECT_FALSE(Active("PanelMessage"));
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::totalPoints, 0), score);  // and on to the hub
    EXPECT_TRUE(engine::Application::openedUrls().empty());
}

TEST(PlayFlowTest, ReturningFromTheBackgroundDuringAPlayOpensThePausePanel) {
    PlaySceneSession::Options options;
    // Longer than the stay in the background: the headless frame loop keeps running meanwhile.
    options.sheet = PlaySceneSession::TapSheet({15000}, 20000);
    PlaySceneSession play(options);
    ASSERT_TRUE(play.Start());
    play.app().backend().SetPaused(true);
    play.app().RunFrames(600);
    play.app().backend().SetPaused(false);
    play.app().RunFrames(2);
    EXPECT_TRUE(Active("PausePanel"));
    EXPECT_TRUE(GameBehaviour::pause());
    play.driver().Click("btnPlay");
    EXPECT_FALSE(GameBehaviour::pause());
}

TEST(PlayFlowTest, APlayThatGeneratesItsSheetEndsAfterAMinuteInTheBackground) {
    // The three-minute demo, so that the video is still playing after the stays below (the headless
    // frame loop keeps running in the background); auto play, so that missed notes do not end it first.
    PlaySceneSession::Options options;
    options.vid = "korvDemo002";
    options.autoPlay = true;
    PlaySceneSession play(options);
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(Game::I->analyzePlay);
    // A short stay only pauses: the generator has lost little.
    play.app().backend().SetPaused(true);
    play.app().RunFrames(60 * 10);
    play.app().backend().SetPaused(false);
    play.app().RunFrames(2);
    EXPECT_TRUE(Active("PausePanel"));
    play.driver().Click("btnPlay");
    ASSERT_FALSE(GameBehaviour::pause());

    // Over a minute away, the generated sheet has a hole the play cannot fill: back to the hub.
    play.app().backend().SetPaused(true);
    play.app().RunFrames(60 * 61);
    EXPECT_EQ(SearchWebScene::I(), nullptr);
    play.app().backend().SetPaused(false);
    EXPECT_TRUE(play.RunUntil([] { return SearchWebScene::I() != nullptr; }, 5));
    EXPECT_FALSE(Active("PausePanel"));
}

TEST(PlayFlowTest, TheResultOfAGeneratedSheetStaysAfterAMinuteInTheBackground) {
    // The play is over and recorded (its generated sheet too): the time away loses nothing, and the
    // result screen stays for Next, which adds the score to the total.
    PlaySceneSession::Options options;
    options.autoPlay = true;
    PlaySceneSession play(options);
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(Game::I->analyzePlay);
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 70));
    play.app().backend().SetPaused(true);
    play.app().RunFrames(60 * 61);
    play.app().backend().SetPaused(false);
    play.app().RunFrames(2);
    EXPECT_FALSE(engine::Application::quitCalled());
    EXPECT_TRUE(play.ResultShown());
    EXPECT_FALSE(Active("PausePanel"));
}

TEST(PlayFlowTest, TheLoadingPanelIsNotPausedOverOnReturn) {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({5000}, 8000);
    PlaySceneSession play(options);
    play.Load();
    play.app().RunFrames(2);  // the scene loads; the loading panel shows
    play.app().backend().SetFocused(false);
    play.app().RunFrames(60);
    play.app().backend().SetFocused(true);
    play.app().RunFrames(2);
    EXPECT_TRUE(Active("LoadingPanel"));
    EXPECT_FALSE(Active("PausePanel"));
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

TEST(PlayFlowTest, TheBackKeyPausesAndThenContinues) {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({15000}, 20000);
    PlaySceneSession play(options);
    ASSERT_TRUE(play.Start());
    play.app().RunFrames(5);
    play.driver().PressKey(engine::KeyCode::Escape);
    play.app().RunFrames(2);
    EXPECT_TRUE(Active("PausePanel"));
    EXPECT_TRUE(GameBehaviour::pause());
    // The panel covers the pause button: the same key now continues the play.
    play.driver().PressKey(engine::KeyCode::Escape);
    play.app().RunFrames(2);
    EXPECT_FALSE(Active("PausePanel"));
    EXPECT_FALSE(GameBehaviour::pause());
}

// The play's exits reach the hub through the route the play scene's builder sets: here, with no hub
// scene registered, the hub's own handler for that case, asked to reopen the play-mode panel.
TEST(PlayFlowTest, ThePauseExitGoesBackToTheHubWithThePlayModePanel) {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({15000}, 20000);
    PlaySceneSession play(options);
    std::vector<Game::Mode> exits;
    SearchWebScene::SetExitWithoutHub([&](Game::Mode mode) { exits.push_back(mode); });
    SearchWebScene::showPlayMode = false;
    ASSERT_TRUE(play.Start());
    play.app().RunFrames(5);
    play.driver().PressKey(engine::KeyCode::Escape);
    play.app().RunFrames(2);
    ASSERT_TRUE(Active("PausePanel"));
    play.driver().Click("btnExit");
    play.app().RunFrames(2);
    SearchWebScene::SetExitWithoutHub(nullptr);
    EXPECT_EQ(exits, std::vector<Game::Mode>{Game::Mode::AutoGenerate});
    EXPECT_TRUE(SearchWebScene::showPlayMode);
    EXPECT_EQ(SearchWebScene::showPanel, Game::Mode::AutoGenerate);
    EXPECT_FALSE(engine::Application::quitCalled());
}

}  // namespace
}  // namespace korvane
