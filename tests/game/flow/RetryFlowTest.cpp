// A quick retry of the play just ended or abandoned, and what the HUD and result screen tell of the
// play: its speed, and its time before the video is ready.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/GameNotes.h"
#include "game/session/LoadingPanel.h"
#include "game/session/ResultPanel.h"
#include "game/video/TubePlayer.h"
#include "game/video/YoutubeUrl.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane {
namespace {

using test::PlaySceneSession;

std::string TextOf(std::string_view name) {
    engine::GameObject* found = engine::GameObject::Find(name);
    return found ? found->GetComponent<engine::Text>()->text : "(none)";
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// One tap at 2 s on a hard play, played to its result screen.
struct ShortPlay {
    explicit ShortPlay(float speed = 1.0f, std::string language = "en_US.UTF-8")
        : play([&] {
              PlaySceneSession::Options options;
              options.sheet = PlaySceneSession::TapSheet({2000}, 4000);
              options.level = Game::Level::Hard;
              options.directTap = false;  // tap anywhere: TapNextFrame hits the note
              options.speed = speed;
              options.language = std::move(language);
              return options;
          }()) {}

    bool ToResult() {
        if (!play.Start() || !play.RunUntilSec(2.0f - 1.0f / 60.0f)) return false;
        play.TapNextFrame();
        return play.RunUntil([&] { return play.ResultShown(); }, 60 * 20);
    }
    // The play scene was loaded again: a new loading panel, no result screen, the game running.
    bool Restarted() {
        return play.RunUntil([] { return LoadingPanel::I != nullptr && ResultPanel::I == nullptr; }, 30) &&
               !GameBehaviour::pause();
    }
    static void ExpectSameSession() {
        EXPECT_EQ(Game::GetVid(), "korvDemo001");
        EXPECT_EQ(Game::GetGameMode(), Game::Mode::AutoGenerate);
        EXPECT_EQ(Game::GetLevel(), Game::Level::Hard);
        EXPECT_FALSE(Game::GetDirectTap());
    }

    PlaySceneSession play;
};

TEST(RetryFlowTest, TheResultScreensRetryKeepsTheRecordAndTotalAndPlaysTheSameSessionAgain) {
    ShortPlay run;
    ASSERT_TRUE(run.ToResult());
    run.play.app().RunFrames(150);  // the reveal shows the buttons
    const int score = ResultPanel::I->resultPoints.score;
    ASSERT_GT(score, 0);
    ASSERT_TRUE(engine::GameObject::Find("buttonRetry")) << "the retry button is shown";

    run.play.driver().PressKey(engine::KeyCode::R);
    ASSERT_TRUE(run.Restarted());
    EXPECT_EQ(VideoNotesData::Load("korvDemo001").plays, 1);
    EXPECT_EQ(VideoNotesData::Load("korvDemo001").bestScore, score);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::totalPoints, 0), score);
    ShortPlay::ExpectSameSession();

    // The second play runs to its own result, recorded too.
    ASSERT_TRUE(run.ToResult());
    EXPECT_EQ(VideoNotesData::Load("korvDemo001").plays, 2);
}

// The editor's test play retries its edit sheet, still as a test play.
TEST(RetryFlowTest, TheEditorsTestPlayRetriesTheEditSheet) {
    PlaySceneSession play(PlaySceneSession::Options{});
    VideoNotesData edit;
    edit.vid = "korvDemo001";
    edit.csvNotes = PlaySceneSession::TapSheet({1000, 1500}, 2500);
    ASSERT_TRUE(edit.SaveEdit());
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::EditPlay));
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 10));
    play.app().RunFrames(150);
    play.driver().Click("buttonRetry");
    ASSERT_TRUE(play.RunUntil([] { return LoadingPanel::I != nullptr && ResultPanel::I == nullptr; }, 30));
    ASSERT_TRUE(play.Start());
    EXPECT_EQ(Game::GetGameMode(), Game::Mode::EditPlay);
    EXPECT_EQ(Game::I->textLevel->text, "Test Play");
    ASSERT_TRUE(Game::I->gameNotes->notes);
    EXPECT_EQ(Game::I->gameNotes->notes->size(), 3u);  // the two taps and the Terminate
}

TEST(RetryFlowTest, ThePausePanelsRetryAbandonsThePlayWithoutRecordingIt) {
    ShortPlay run;
    ASSERT_TRUE(run.play.Start());
    ASSERT_TRUE(run.play.RunUntilSec(2.0f - 1.0f / 60.0f));
    run.play.TapNextFrame();  // a scored note that the abandoned play must not keep
    run.play.app().RunFrames(5);
    run.play.driver().PressKey(engine::KeyCode::Escape);
    run.play.app().RunFrames(2);
    ASSERT_TRUE(engine::GameObject::Find("PausePanel"));

    run.play.driver().Click("btnRetry");
    ASSERT_TRUE(run.Restarted());
    EXPECT_EQ(VideoNotesData::Load("korvDemo001").plays, 0);
    EXPECT_EQ(VideoNotesData::Load("korvDemo001").bestScore, 0);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::totalPoints, 0), 0);
    ShortPlay::ExpectSameSession();
    ASSERT_TRUE(run.play.Start());  // the new play starts as the first did
}

TEST(RetryFlowTest, TheRKeyRetriesFromThePausePanel) {
    ShortPlay run;
    ASSERT_TRUE(run.play.Start());
    run.play.app().RunFrames(5);
    run.play.driver().PressKey(engine::KeyCode::R);  // not while playing: the panel is closed
    run.play.app().RunFrames(2);
    EXPECT_TRUE(TubePlayer::I && TubePlayer::I->playStarted);
    EXPECT_FALSE(LoadingPanel::I);

    run.play.driver().PressKey(engine::KeyCode::Escape);
    run.play.app().RunFrames(2);
    run.play.driver().PressKey(engine::KeyCode::R);
    EXPECT_TRUE(run.Restarted());
}

TEST(RetryFlowTest, AHalfSpeedPlayIsMarkedOnTheHudAndTheResultInBothLanguages) {
    struct Case {
        float speed;
        const char* language;
        const char* mark;  // the caption's end; empty: no mark
    };
    for (const Case& c :
         {Case{0.5f, "en_US.UTF-8", "  0.5x"}, Case{0.5f, "ja_JP.UTF-8", "  0.5倍速"}, Case{1.0f, "en_US.UTF-8", ""}}) {
        SCOPED_TRACE(std::string(c.language) + " at " + std::to_string(c.speed));
        ShortPlay run(c.speed, c.language);
        ASSERT_TRUE(run.play.Start());
        run.play.app().RunFrames(2);
        const std::string hud = Game::I->textLevel->text;
        EXPECT_EQ(hud, Game::LevelCaption() + c.mark);
        ASSERT_TRUE(run.play.RunUntilSec(2.0f - 1.0f / 60.0f, 60 * 20));
        run.play.TapNextFrame();
        ASSERT_TRUE(run.play.RunUntil([&] { return run.play.ResultShown(); }, 60 * 20));
        EXPECT_EQ(ResultPanel::I->textLevel->text, Game::LevelCaption() + c.mark);
    }
}

TEST(RetryFlowTest, TheProgressTimeShowsNothingUntilTheVideoTellsItsLength) {
    ShortPlay run;
    run.play.Load();
    bool sawMadeUpTotal = false;
    const bool ready = run.play.RunUntil(
        [&] {
            const std::string progress = TextOf("textProgressTime");
            if (EndsWith(progress, "/ 0:01") || TextOf("textRemainingTime") == "0:01") sawMadeUpTotal = true;
            return LoadingPanel::I && LoadingPanel::I->actionOnPlay;
        },
        600);
    ASSERT_TRUE(ready);
    EXPECT_FALSE(sawMadeUpTotal);
    run.play.app().RunFrames(1);
    // Ready to play: the video's own length, not yet started.
    const float length = Game::I->clock->VideoLength();
    ASSERT_GT(length, 1.0f);
    EXPECT_EQ(TextOf("textProgressTime"), "0:00 / " + YoutubeUrl::GetTimeText(length));
}

}  // namespace
}  // namespace korvane
