// The timing adjustment a play suggests: the current "adjustFrame" less the median offset in frames,
// within -15 to 15, only after 20 presses at full speed and only when it changes something.
#include <gtest/gtest.h>

#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/session/OffsetSuggestion.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

std::vector<ResultPoints::PressOffset> Presses(int count, float sec) {
    return std::vector<ResultPoints::PressOffset>(static_cast<size_t>(count), {sec, Note::Eval::Great});
}

TEST(OffsetSuggestionTest, TheMedianInFramesComesOffTheCurrentValueWithinTheLimits) {
    struct Case {
        double medianSec;
        int current;
        int expected;
    };
    const Case cases[] = {
        {0.030, 0, -2},   // 1.8 frames late
        {-0.020, 0, 1},   // 1.2 frames early
        {0.025, 3, 1},    // 1.5 rounds to 2
        {0.5, -10, -15},  // the limits hold
        {-0.5, 10, 15},  {0.004, 7, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OffsetSuggestion::FromMedian(c.medianSec, c.current), c.expected)
            << c.medianSec << " from " << c.current;
}

TEST(OffsetSuggestionTest, OnlyTwentyPressesAtFullSpeedThatWouldChangeItGetAProposal) {
    EXPECT_EQ(OffsetSuggestion::Propose(Presses(20, 0.03f), 0, 1), -2);
    EXPECT_EQ(OffsetSuggestion::Propose(Presses(19, 0.03f), 0, 1), std::nullopt);
    EXPECT_EQ(OffsetSuggestion::Propose(Presses(40, 0.03f), 0, 0.5f), std::nullopt);  // half speed
    EXPECT_EQ(OffsetSuggestion::Propose(Presses(40, 0.004f), -2, 1), std::nullopt);   // on time already
    EXPECT_EQ(OffsetSuggestion::Propose(Presses(40, 0.03f), -2, 1), -4);              // still late
    EXPECT_EQ(OffsetSuggestion::Propose(Presses(40, 0.5f), -15, 1), std::nullopt);    // at the limit
    auto mixed = Presses(11, 0.05f);
    for (const auto& p : Presses(10, -0.2f)) mixed.push_back(p);
    EXPECT_EQ(OffsetSuggestion::Propose(mixed, 0, 1), -3);  // the median, not the mean
}

TEST(OffsetSuggestionTest, TextsShowTheSignedValueAndTheMedian) {
    EXPECT_EQ(OffsetSuggestion::Text(-2, 31.25), "Suggested timing adjustment: -2\n(presses 31.3 ms late)");
    EXPECT_EQ(OffsetSuggestion::Text(3, -48), "Suggested timing adjustment: +3\n(presses 48.0 ms early)");
    EXPECT_EQ(OffsetSuggestion::AppliedText(0), "Timing adjustment set to 0");
}

TEST(OffsetSuggestionTest, ApplyStoresTheValueAndSavesTheStore) {
    HeadlessApp app;
    EJSaveData::ResetForTests();
    EXPECT_TRUE(OffsetSuggestion::Apply(-4));
    EJSaveData::ResetForTests();  // read back from the file
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::adjustFrame, 0), -4);
    EXPECT_TRUE(OffsetSuggestion::Apply(20));  // kept within the limits
    EJSaveData::ResetForTests();
    EXPECT_EQ(OffsetSuggestion::Current(), 15);
    EJSaveData::ResetForTests();
}

}  // namespace
}  // namespace korvane::test
