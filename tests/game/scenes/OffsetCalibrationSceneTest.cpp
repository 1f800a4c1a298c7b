// The timing calibration, headless: a scripted tapper presses a fixed time after every click it hears;
// the calibration measures that time to within half a frame and proposes the adjustment that cancels it.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/playfield/HitErrorMeter.h"
#include "game/playfield/OffsetCalibration.h"
#include "game/scenes/OffsetCalibrationSceneBuilder.h"
#include "game/scenes/Scenes.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

// 59 frames a second: the clicks, half a second apart, fall at two phases of the frames, as the
// mixer's clock and the frames have nothing to do with each other on a real machine.
constexpr double kFrame = 1.0 / 59;

class OffsetCalibrationSceneTest : public ::testing::Test {
protected:
    OffsetCalibrationSceneTest() {
        RegisterScenes();
        EJSaveData::ResetForTests();
        OffsetCalibration::onBack = nullptr;
        SceneManager::LoadScene(std::string(OffsetCalibrationSceneBuilder::sceneName));
        app.RunFrames(2);
    }
    ~OffsetCalibrationSceneTest() override { EJSaveData::ResetForTests(); }

    // Taps `lateSec` after each click of the round, then runs until the round is over. A tap counts
    // from the middle of the frame it is seen in: the tapper touches before the frame whose middle is
    // nearest its time, so its taps land within half a frame of it.
    void TapAlong(double lateSec) {
        OffsetCalibration* calibration = OffsetCalibration::I;
        const engine::ClickTrack* track = calibration->track();
        int click = 0;
        for (int frame = 0; frame < 60 * 30 && calibration->state != OffsetCalibration::State::Done; ++frame) {
            const double middleOfNext = app.backend().RealtimeSeconds() + kFrame / 2;
            bool touched = false;
            if (click < track->count()) {
                const double due = track->ScheduledSec(click) + lateSec;
                if (middleOfNext >= due - kFrame / 2) {
                    app.backend().Touch(0, TouchPhase::Began, {270, 700});
                    touched = true;
                    ++click;
                }
            }
            app.RunFrames(1);
            if (touched) app.backend().Touch(0, TouchPhase::Ended, {270, 700});
        }
    }

    HeadlessApp app{kFrame};
};

TEST_F(OffsetCalibrationSceneTest, ATapperLateOrEarlyByAFixedTimeIsMeasuredAndCancelled) {
    for (double late : {0.0, 0.040, -0.025}) {
        SCOPED_TRACE(late);
        OffsetCalibration* calibration = OffsetCalibration::I;
        ASSERT_NE(calibration, nullptr);
        calibration->Begin();
        TapAlong(late);
        ASSERT_EQ(calibration->state, OffsetCalibration::State::Done);
        // Every click was heard when it was due, to the sample.
        const std::vector<double> heard = calibration->track()->HeardTimes();
        ASSERT_EQ(heard.size(), 36u);
        for (size_t k = 0; k < heard.size(); ++k)
            EXPECT_NEAR(heard[k], calibration->track()->ScheduledSec(static_cast<int>(k)), 1.0 / 48000);
        EXPECT_EQ(calibration->offsetsSec.size(), 32u);  // the count-in is not measured
        ASSERT_TRUE(calibration->medianMs);
        EXPECT_NEAR(*calibration->medianMs, late * 1000, 1000 * kFrame / 2 + 1e-3);
        const int rule = std::clamp(-static_cast<int>(std::nearbyint(60 * *calibration->medianMs / 1000)), -15, 15);
        EXPECT_EQ(calibration->proposal, rule);
        // The meter shows the taps of the last 3 s, its marker at the mean of the last ten.
        ASSERT_FALSE(calibration->meter->ticks().empty());
        EXPECT_NEAR(calibration->meter->ticks().back().offsetMs, calibration->offsetsSec.back() * 1000, 1e-3f);
        EXPECT_TRUE(calibration->btnApply->gameObject()->activeInHierarchy());
    }
}

TEST_F(OffsetCalibrationSceneTest, ApplyStoresTheProposalAndARoundWithoutTapsProposesNothing) {
    OffsetCalibration* calibration = OffsetCalibration::I;
    TapAlong(0.050);  // 3 frames late
    ASSERT_EQ(calibration->proposal, -3);
    TestDriver driver(app);
    driver.Click("btnApply");
    app.RunFrames(1);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::adjustFrame, 0), -3);
    EXPECT_FALSE(calibration->btnApply->gameObject()->activeInHierarchy());

    driver.Click("btnRetry");
    app.RunFrames(1);
    EXPECT_EQ(calibration->state, OffsetCalibration::State::CountIn);
    EXPECT_TRUE(calibration->meter->ticks().empty());
    app.RunUntil([&] { return calibration->state == OffsetCalibration::State::Done; }, 60 * 30);
    EXPECT_FALSE(calibration->medianMs);
    EXPECT_FALSE(calibration->proposal);
    EXPECT_FALSE(calibration->btnApply->gameObject()->activeInHierarchy());
    EXPECT_EQ(calibration->textCalibrationResult->text, "No taps were measured");
}

}  // namespace
}  // namespace korvane::test
