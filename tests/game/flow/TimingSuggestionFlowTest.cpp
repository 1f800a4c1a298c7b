// The result screen's timing suggestion on the real play scene: a player who presses late is offered
// the adjustment that puts the presses on time, Apply stores it, and the next play with the same
// presses is on time.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/playfield/TexX2.h"
#include "game/playfield/TimingHistogram.h"
#include "game/session/PressTiming.h"
#include "game/session/ResultPanel.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// 510 ms apart, so that the notes fall at every phase of the frames.
std::vector<int> NoteTimesMs() {
    std::vector<int> ms;
    for (int i = 0; i < 24; ++i) ms.push_back(2000 + 510 * i);
    return ms;
}

// Plays the sheet pressing `lateSec` after each note on the video, with "adjustFrame" at `adjustFrame`,
// and runs until the result screen has revealed everything. The median press offset, ms.
double PlayLate(PlaySceneSession& session, double lateSec, int adjustFrame) {
    EJSaveData::SetInt(SaveKey::adjustFrame, adjustFrame);
    EXPECT_TRUE(session.Start());
    session.app().RunFrames(10);
    engine::InputScript script;
    for (int ms : NoteTimesMs()) script.Tap(ms * 0.001 + lateSec, {270, 480});
    session.Replay(script);
    EXPECT_TRUE(session.RunUntil([&] { return session.ResultShown(); }, 60 * 30));
    session.app().RunFrames(120);  // the reveal
    const auto& offsets = ResultPanel::I->resultPoints.pressOffsets;
    EXPECT_EQ(offsets.size(), NoteTimesMs().size());
    return PressTiming::Of(offsets).medianMs.value_or(1e9);
}

PlaySceneSession::Options LateOptions() {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet(NoteTimesMs(), 16000);
    return options;
}

TEST(TimingSuggestionFlowTest, LatePressesAreOfferedTheAdjustmentAndApplyPutsTheNextPlayOnTime) {
    // A press is seen in the first frame that reaches it and counts from the middle of that frame:
    // 30 ms late on the video is judged 21.7 to 38.3 ms late by the phase of the frames, 30 in the
    // median, which is 1.8 frames.
    const double late = 0.030;
    {
        PlaySceneSession session(LateOptions());
        const double median = PlayLate(session, late, 0);
        EXPECT_NEAR(median, 30, 1000 * kFrame / 2);
        ResultPanel* result = ResultPanel::I;
        ASSERT_EQ(result->offsetSuggestion, -2);
        EXPECT_TRUE(result->btnApplyOffset->gameObject()->activeInHierarchy());
        EXPECT_EQ(result->textOffsetSuggestion->text.rfind("Suggested timing adjustment: -2\n(presses ", 0), 0u);
        auto* histogram = engine::GameObject::Find("TimingHistogram")->GetComponent<TimingHistogram>();
        EXPECT_GT(histogram->bins[static_cast<size_t>(TimingHistogram::BinOf(static_cast<float>(median)))], 0);
        EXPECT_EQ(histogram->textTimingStats->text.rfind("Mean +", 0), 0u);

        session.driver().Click("btnApplyOffset");
        session.app().RunFrames(2);
        EXPECT_EQ(EJSaveData::GetInt(SaveKey::adjustFrame, 0), -2);
        EXPECT_FALSE(result->btnApplyOffset->gameObject()->activeInHierarchy());
        EXPECT_EQ(result->textOffsetSuggestion->text, "Timing adjustment set to -2");
        EJSaveData::ResetForTests();  // as the next run would find it
        EXPECT_EQ(EJSaveData::GetInt(SaveKey::adjustFrame, 0), -2);
    }
    PlaySceneSession session(LateOptions());
    const double median = PlayLate(session, late, -2);
    EXPECT_LE(std::abs(median), 1000 * kFrame / 2);
    EXPECT_FALSE(ResultPanel::I->offsetSuggestion);
    EXPECT_FALSE(ResultPanel::I->btnApplyOffset->gameObject()->activeInHierarchy());
}

// The result screen drawn by the OpenGL backend offscreen, kept as screenshots/result-timing.png: the
// histogram's bars in the windows' colours under the tallies, the suggestion with its Apply button.
TEST(TimingSuggestionFlowTest, TheResultScreenDrawsTheHistogramAndTheSuggestion) {
    PlaySceneSession session(LateOptions());
    std::optional<engine::Picture> picture;
    {
        OffscreenGl gl(session.app().runtime());  // drawn while it lives
        PlayLate(session, 0.030, 0);
        // A new record's sparkles (this mode keeps no record, so the label's hook is called here) fly
        // off the label, counted from its place.
        ASSERT_TRUE(ResultPanel::onNewRecordShown);
        ResultPanel::onNewRecordShown(ResultPanel::I->textNewRecord);
        const auto sparkles = ResultPanel::I->gameObject()->GetComponentsInChildren<TexX2>();
        EXPECT_EQ(sparkles.size(), 28u);
        auto* label = static_cast<engine::RectTransform*>(ResultPanel::I->textNewRecord->transform());
        for (const TexX2* sparkle : sparkles) {
            auto* at = static_cast<engine::RectTransform*>(sparkle->transform());
            EXPECT_EQ(at->anchorMin(), label->anchorMin());
            EXPECT_LT((at->anchoredPosition() - label->anchoredPosition()).magnitude(), 250);
        }
        engine::UiSystem::CaptureNextFrame([&](std::optional<engine::Picture> p) { picture = std::move(p); });
        session.app().RunFrames(1);
    }
    ASSERT_TRUE(picture);
    const std::filesystem::path dir = std::filesystem::path(KORVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(picture->SavePng((dir / "result-timing.png").string()));
    // Rows count from the top. The histogram stands 450 to 570 down the column; the Apply button is
    // yellow near the bottom right.
    int barPixels = 0, applyPixels = 0;
    for (int y = 450; y < 530; ++y)
        for (int x = 50; x < 490; ++x) {
            const uint8_t* p = picture->Pixel(x, y);
            const bool cyan = p[0] < 80 && p[1] > 180 && p[2] > 180;
            const bool magenta = p[0] > 180 && p[1] < 140 && p[2] > 180;
            if (cyan || magenta) ++barPixels;
        }
    for (int y = 790; y < 850; ++y)
        for (int x = 380; x < 520; ++x) {
            const uint8_t* p = picture->Pixel(x, y);
            if (p[0] > 200 && p[1] > 170 && p[2] < 100) ++applyPixels;
        }
    EXPECT_GT(barPixels, 300) << "the histogram's bars";
    EXPECT_GT(applyPixels, 2000) << "the Apply button";
}

}  // namespace
}  // namespace korvane::test
