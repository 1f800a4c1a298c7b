#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/BuildSettings.h"
#include "engine/core/DebugCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/persistence/EJSaveData.h"
#include "game/platform/StreamPlayer.h"
#include "game/video/TubePlayer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ScopedBuildSetting.h"
#include "tests/support/ScriptedStreamPlayer.h"

namespace {

using engine::GameObject;
using engine::Time;
using korvane::EJSaveData;
using korvane::TubePlayer;

using korvane::test::ScriptedStreamPlayer;
using korvane::test::ScriptedVideoPlayer;

struct TubePlayerTest : ::testing::Test {
    korvane::test::HeadlessApp app;
    GameObject* object = GameObject::Create("TubePlayer");
    ScriptedStreamPlayer* stream = object->AddComponent<ScriptedStreamPlayer>();
    TubePlayer* tube = object->AddComponent<TubePlayer>();
    float ratio = 0.0f;
    std::function<void(float)> playButton;
    float gameSpeed = -1.0f;

    TubePlayerTest() {
        EJSaveData::ResetForTests();
        tube->seams.loadingPanel.ratio = [this] { return ratio; };
        tube->seams.loadingPanel.setRatio = [this](float r) { ratio = r; };
        tube->seams.loadingPanel.showPlayButtons = [this](std::function<void(float)> onPlay) { playButton = onPlay; };
        tube->seams.setGamePause = [this](bool, float speed) {
            gameSpeed = speed;
            Time::SetTimeScale(speed);
        };
        tube->seams.randomFU = [] { return 0.5f; };
    }
    ~TubePlayerTest() override { EJSaveData::ResetForTests(); }

    // Prepared and started at `speed`, with the video still at 0.
    void Start(float speed = 1.0f) {
        stream->picture->prepared = true;
        tube->PlayVideo("korvDemo001", false);
        app.RunFrames(8);
        ASSERT_TRUE(playButton);
        playButton(speed);
    }
    // One frame in which the player reports `videoTime`.
    void Frame(double videoTime) {
        stream->picture->t = videoTime;
        app.RunFrames(1);
    }
};

// Drift below 0.1 s loses a quarter per correcting frame; 0.1 s or more is corrected at once.
TEST_F(TubePlayerTest, DriftIsEasedOrCorrectedAtOnce) {
    Start();
    Frame(1.0);  // the first frame with a time: 0.08-odd s of drift corrected by a quarter
    struct Case {
        float drift, remaining;
    };
    for (const Case c : {Case{0.08f, 0.06f}, Case{0.12f, 0.0f}, Case{-0.08f, -0.06f}, Case{-0.2f, 0.0f}}) {
        tube->videoClock.sec = 5.0f;
        tube->videoClock.prevTime = 0.0f;
        // The clock first advances by the frame time, then meets the video `drift` ahead of it.
        const double video = 5.0 + 1.0 / 60.0 + c.drift;
        Frame(video);
        EXPECT_NEAR((float)video - tube->videoClock.sec, c.remaining, 1e-5f) << "drift " << c.drift;
    }
}

TEST_F(TubePlayerTest, AdjustedSecAddsThePlayersFrames) {
    Start();
    stream->picture->t = 10.0;
    stream->picture->Pause();  // a paused player gives its time as it is
    for (const auto& [frames, expected] : {std::pair{0, 10.0f}, std::pair{6, 10.1f}, std::pair{-15, 9.75f}}) {
        tube->adjustFrame = frames;
        app.RunFrames(1);
        EXPECT_FLOAT_EQ(tube->adjustedSec, expected) << frames;
        EXPECT_FLOAT_EQ(tube->videoClock.sec, 10.0f);
    }
}

// The adjustment is read from the save store when the play starts, not in every frame: whoever
// changes it during the play (the pause panel) hands it to the clock.
TEST_F(TubePlayerTest, TheAdjustmentIsReadFromTheStoreWhenThePlayStarts) {
    EJSaveData::SetInt("adjustFrame", 6);
    Start();
    EXPECT_EQ(tube->adjustFrame, 6);
    stream->picture->t = 10.0;
    stream->picture->Pause();
    EJSaveData::SetInt("adjustFrame", -15);
    app.RunFrames(1);
    EXPECT_FLOAT_EQ(tube->adjustedSec, 10.1f);
}

// The device offset is a setting of the build: none by default (the engine's clock follows what is
// heard), and a build for a device whose player runs ahead of its sound sets it.
TEST(TubePlayerDeviceOffsetTest, IsTheBuildSettingAndZeroByDefault) {
    korvane::test::HeadlessApp app;
    EJSaveData::ResetForTests();
    ASSERT_TRUE(engine::BuildSettings::Has(TubePlayer::deviceAdjustSetting)) << "named in assets/build-settings.json";
    struct Case {
        std::optional<float> setting;
        float adjustedSec;  // with the video paused at 10.0 s
    };
    for (const Case c : {Case{std::nullopt, 10.0f}, Case{-0.2f, 9.8f}}) {
        std::optional<korvane::test::ScopedBuildSetting> setting;
        if (c.setting) setting.emplace(std::string(TubePlayer::deviceAdjustSetting), *c.setting);
        GameObject* object = GameObject::Create("TubePlayer");
        auto* stream = object->AddComponent<ScriptedStreamPlayer>();
        auto* tube = object->AddComponent<TubePlayer>();
        std::function<void(float)> play;
        tube->seams.loadingPanel.showPlayButtons = [&](std::function<void(float)> onPlay) { play = onPlay; };
        stream->picture->prepared = true;
        tube->PlayVideo("korvDemo001", false);
        app.RunFrames(8);
        ASSERT_TRUE(play);
        play(1);
        stream->picture->t = 10.0;
        stream->picture->Pause();
        app.RunFrames(1);
        EXPECT_FLOAT_EQ(tube->deviceAdjustSec, c.setting.value_or(0.0f));
        EXPECT_FLOAT_EQ(tube->adjustedSec, c.adjustedSec);
        engine::Object::Destroy(object);
        app.RunFrames(1);
    }
    EJSaveData::ResetForTests();
}

TEST_F(TubePlayerTest, ChangingTheAdjustmentWhilePausedMovesTheClockAtOnce) {
    Start();
    for (int i = 1; i <= 30; ++i) Frame(i / 60.0);
    Time::SetTimeScale(0.0f);  // the pause panel stops the game
    tube->SetPause(true);
    EXPECT_TRUE(tube->GetPause());
    EXPECT_EQ(stream->picture->speed, 0.0f);
    app.RunFrames(2);
    const float before = tube->adjustedSec;
    tube->adjustFrame = 1;
    app.RunFrames(1);
    EXPECT_NEAR(tube->adjustedSec - before, 1.0f / 60.0f, 1e-6f);
    EXPECT_TRUE(stream->picture->isPaused());

    Time::SetTimeScale(1.0f);
    tube->SetPause(false);
    EXPECT_TRUE(stream->picture->isPlaying()) << "resumed because the stream player's pause was requested";
    EXPECT_EQ(stream->picture->speed, 1.0f);
}

TEST_F(TubePlayerTest, ResumeIsIgnoredWhenTheStreamPlayerWasNotPausedByIt) {
    Start();
    Frame(1.0);
    stream->picture->Pause();  // paused by someone else
    tube->SetPause(false);
    EXPECT_TRUE(stream->picture->isPaused());
}

TEST_F(TubePlayerTest, SeekWithWarpMovesPlayerAndClockAndRefusesTheLastTwoSeconds) {
    Start();
    for (int i = 1; i <= 60; ++i) Frame(19.0 + i / 60.0);
    tube->Seek(-3.0f, true);
    ASSERT_EQ(stream->picture->setTimes.size(), 1u);
    EXPECT_FLOAT_EQ((float)stream->picture->setTimes[0], 17.0f);
    EXPECT_FLOAT_EQ(tube->videoClock.sec, 17.0f);
    EXPECT_FLOAT_EQ(tube->adjustedSec, 17.0f);

    // Back past the start (a continue in the first seconds): the video and the clock both stop at 0.
    stream->picture->t = 1.5;
    tube->Seek(-3.0f, true);
    ASSERT_EQ(stream->picture->setTimes.size(), 2u);
    EXPECT_FLOAT_EQ((float)stream->picture->setTimes[1], 0.0f);
    EXPECT_FLOAT_EQ(tube->videoClock.sec, 0.0f);
    stream->picture->setTimes.pop_back();

    stream->picture->t = 57.5;
    tube->Seek(0.5f, false);  // 58.0 = length - 2: refused
    tube->Seek(1.0f, true);
    EXPECT_EQ(stream->picture->setTimes.size(), 1u);

    engine::DebugCapture log;
    stream->picture->seekable = false;
    tube->Seek(-3.0f, true);
    EXPECT_EQ(stream->picture->setTimes.size(), 1u);
    EXPECT_TRUE(log.Contains("Seek() unable v=playing a=not prepared"));
}

// After a backward seek without warp the clock runs on frame time alone until the video passes
// the largest time it reported before.
TEST_F(TubePlayerTest, NoCorrectionAfterABackwardSeekUntilTheVideoPassesItsLargestTime) {
    Start();
    for (int i = 1; i <= 60; ++i) Frame(9.0 + i / 60.0);  // the clock meets the video at 10.0
    const float atSeek = tube->videoClock.sec;
    tube->Seek(-3.0f, false);
    for (int i = 1; i <= 30; ++i) Frame(7.0 + i / 60.0);
    EXPECT_NEAR(tube->videoClock.sec, atSeek + 30.0f / 60.0f, 1e-4f) << "frame time only";
    // The video passes 10.0 again 3 s later: the 3 s drift is then corrected in one step.
    for (int i = 31; i <= 190; ++i) Frame(7.0 + i / 60.0);
    EXPECT_NEAR(tube->videoClock.sec, 7.0f + 190.0f / 60.0f, 1e-4f);
}

TEST_F(TubePlayerTest, HalfSpeedRunsTheVideoAndTheGameAtHalfAndStaysInStep) {
    Start(0.5f);
    EXPECT_EQ(stream->picture->speed, 0.5f);
    EXPECT_EQ(gameSpeed, 0.5f);
    app.RunFrames(1);  // the time scale applies from the next frame
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60.0f);
    for (int i = 1; i <= 240; ++i) Frame(i * 0.5 / 60.0);
    EXPECT_NEAR(tube->videoClock.sec, 2.0f, 1e-4f) << "4 s of frames at half speed are 2 s of video";
    EXPECT_NEAR(tube->adjustedSec, 2.0f, 1e-4f);
}

TEST_F(TubePlayerTest, TheClockFollowsTheSoundPlayerOnceItPlays) {
    stream->separateSound = true;
    Start();
    EXPECT_EQ(tube->vp.get(), stream->sound) << "the precise player";
    EXPECT_FLOAT_EQ(tube->adjustedSec, 0.0f);
    tube->adjustFrame = 3;
    app.RunFrames(3);  // the sound reports no time yet: sec stays 0
    EXPECT_FLOAT_EQ(tube->videoClock.sec, 0.0f);
    EXPECT_FLOAT_EQ(tube->adjustedSec, 0.05f) << "the adjustments alone";
    stream->sound->t = 0.5;
    stream->picture->t = 9.0;  // the picture's own time is not followed
    app.RunFrames(1);
    EXPECT_NEAR(tube->videoClock.sec, 0.5f, 1e-6f);
}

// Preloading waits 1/15 s, retries every 3 to 4 s, creeps the loading bar by frame time / 15 up to
// 99%, and once the picture player is prepared shows the play buttons with a full bar.
TEST_F(TubePlayerTest, PreparationRetriesUntilThePictureIsReady) {
    tube->PlayVideo("korvDemo001", false);
    app.RunFrames(3);
    EXPECT_TRUE(stream->preloads.empty());
    app.RunFrames(3);
    ASSERT_EQ(stream->preloads.size(), 1u);
    EXPECT_EQ(stream->preloads[0], "https://youtube.com/watch?v=korvDemo001");
    app.RunFrames(60 * 3);
    EXPECT_EQ(stream->preloads.size(), 2u) << "retry after 3 s";
    app.RunFrames(60 * 3 + 30);
    EXPECT_EQ(stream->preloads.size(), 3u) << "then after 3.5 s (3 + 0.5 random)";
    EXPECT_NEAR(ratio, 390.0f / 60.0f / 15.0f, 0.003f) << "6.5 s of creeping";
    app.RunFrames(60 * 10);
    EXPECT_GE(ratio, 0.99f);
    EXPECT_LT(ratio, 1.0f);
    EXPECT_FALSE(playButton);

    stream->picture->prepared = true;
    app.RunFrames(1);
    EXPECT_TRUE(playButton);
    EXPECT_EQ(ratio, 1.0f);
}

TEST_F(TubePlayerTest, AnAnalyzePlayLetsTheGeneratorCallBackFirst) {
    std::function<void()> ready;
    tube->seams.analyzerPlay = [&](const std::string& vid, std::function<void()> onReady) {
        EXPECT_EQ(vid, "korvDemo002");
        ready = onReady;
    };
    tube->PlayVideo("korvDemo002", true);
    app.RunFrames(10);
    EXPECT_TRUE(stream->preloads.empty());
    ASSERT_TRUE(ready);
    ready();
    app.RunFrames(6);
    EXPECT_EQ(stream->preloads.size(), 1u);
}

TEST(TubePlayerWakeTest, ASecondInstanceReplacesTheFirstAndAutoPlayReadsTheSavedVideo) {
    korvane::test::HeadlessApp app;
    EJSaveData::ResetForTests();
    EJSaveData::SetString("vid", "korvDemo001");
    engine::DebugCapture log;
    GameObject* first = GameObject::Create("a");
    first->AddComponent<ScriptedStreamPlayer>();
    TubePlayer* one = first->AddComponent<TubePlayer>();
    EXPECT_EQ(TubePlayer::I, one);

    GameObject* second = GameObject::Create("b");
    auto* stream = second->AddComponent<ScriptedStreamPlayer>();
    TubePlayer* two = nullptr;
    {
        engine::Runtime::AwakeBatch batch;  // the scene sets autoPlayVid before the object wakes
        two = second->AddComponent<TubePlayer>();
        two->autoPlayVid = true;
    }
    EXPECT_EQ(TubePlayer::I, two);
    EXPECT_EQ(log.Count("TupePlayer duplicated!"), 1);
    app.RunFrames(6);
    ASSERT_EQ(stream->preloads.size(), 1u);
    EXPECT_EQ(stream->preloads[0], "https://youtube.com/watch?v=korvDemo001");

    stream->picture->playing = true;
    engine::Object::Destroy(second);
    app.RunFrames(1);
    EXPECT_EQ(TubePlayer::I, nullptr);
    EJSaveData::ResetForTests();
}

}  // namespace
