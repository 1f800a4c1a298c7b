// The timing displays: the hit-error meter of a play and the result screen's histogram, checked
// against hand-computed positions, bins and statistics.
#include <gtest/gtest.h>

#include "engine/ui/LayoutRoot.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/playfield/HitErrorMeter.h"
#include "game/playfield/TimingGraphics.h"
#include "game/playfield/TimingHistogram.h"
#include "game/session/GameNotes.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

using Eval = Note::Eval;

HitErrorMeter* MeterOf(PlayfieldHarness& play) {
    GameObject* go = play.objects().playfieldHud->FindChild<RectTransform>("HitErrorMeter")->gameObject();
    return go->GetComponent<HitErrorMeter>();
}

float TickX(const Image* tick) { return static_cast<const RectTransform*>(tick->transform())->anchoredPosition().x; }

// The bar is 360 wide: 180 units for 166.7 ms. A press 50 ms late stands at 54, one 0.15 s early at
// -162, one beyond the window at the end; ticks fade over 3 s; the marker is at the mean of the last
// ten presses.
TEST(HitErrorMeterTest, TicksStandAtTheirOffsetsInTheirColoursAndFade) {
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet({}, 600000));
    HitErrorMeter* meter = MeterOf(play);
    ASSERT_TRUE(meter->gameObject()->activeInHierarchy());
    EXPECT_EQ(meter->halfWidth(), 180);
    EXPECT_FALSE(meter->markerX());

    play.notes().ReportPressOffset(0.05f, Eval::Great);
    play.notes().ReportPressOffset(-0.15f, Eval::Good);
    play.notes().ReportPressOffset(-0.2f, Eval::Miss);
    play.RunFrames(1);
    ASSERT_EQ(meter->ticks().size(), 3u);
    EXPECT_NEAR(TickX(meter->tickImages[0]), 54, 1e-3f);
    EXPECT_NEAR(TickX(meter->tickImages[1]), -162, 1e-3f);
    EXPECT_NEAR(TickX(meter->tickImages[2]), -180, 1e-3f);
    EXPECT_EQ(meter->tickImages[0]->color, TimingGraphics::ColorOf(Eval::Great, meter->tickImages[0]->color.a));
    EXPECT_EQ(meter->tickImages[1]->color.r, 1);  // Good: yellow
    EXPECT_NEAR(*meter->markerX(), (0.05f - 0.15f - 0.2f) / 3 * 1000 / 166.66667f * 180, 1e-2f);
    EXPECT_FALSE(meter->tickImages[3]->gameObject()->activeSelf());

    play.RunFrames(90);  // 1.5 s more
    EXPECT_NEAR(meter->tickImages[0]->color.a, 0.5f, 0.02f);
    play.RunFrames(91);  // past 3 s
    EXPECT_TRUE(meter->ticks().empty());
    EXPECT_FALSE(meter->tickImages[0]->gameObject()->activeSelf());
    EXPECT_TRUE(meter->markerX());  // the mean stays with the last presses

    for (int i = 0; i < 45; ++i) play.notes().ReportPressOffset(0.001f * static_cast<float>(i), Eval::Perfect);
    play.RunFrames(1);
    ASSERT_EQ(meter->ticks().size(), 40u);
    EXPECT_NEAR(meter->ticks().front().offsetMs, 5, 1e-3f);
    EXPECT_NEAR(*meter->markerX(), 39.5f / 166.66667f * 180, 1e-2f);  // 35 to 44 ms
}

TEST(HitErrorMeterTest, HiddenInAutoPlayAndWhenTurnedOff) {
    {
        PlaySettings settings;
        settings.autoPlay = true;
        PlayfieldHarness play(settings);
        play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 1, 1)}, 3000));
        play.RunUntilSec(2);
        EXPECT_FALSE(MeterOf(play)->gameObject()->activeSelf());
        EXPECT_TRUE(play.points().pressOffsets.empty());
    }
    PlayfieldHarness play(PlaySettings{});
    EJSaveData::SetInt(SaveKey::hitErrorMeter, 0);
    play.Start(PlayfieldHarness::Sheet({}, 3000));
    EXPECT_FALSE(MeterOf(play)->gameObject()->activeSelf());
}

TEST(TimingHistogramTest, PressesFallIntoTenMillisecondBinsWithOutliersAtTheEnds) {
    struct Case {
        float ms;
        int bin;
    };
    const Case cases[] = {{-400, 0},  {-170, 0}, {-160.5f, 0}, {-0.1f, 16}, {0, 17},
                          {9.9f, 17}, {29, 19},  {165, 33},    {900, 33}};
    for (const Case& c : cases) EXPECT_EQ(TimingHistogram::BinOf(c.ms), c.bin) << c.ms;
    const auto bins = TimingHistogram::Count({{0.004f, Eval::Perfect}, {0.006f, Eval::Perfect}, {-0.3f, Eval::Miss}});
    EXPECT_EQ(bins[17], 2);
    EXPECT_EQ(bins[0], 1);

    // 10, 20 and 30 ms: mean 20, population deviation sqrt(200 / 3) = 8.16.
    EXPECT_EQ(TimingHistogram::StatsText({{0.01f, Eval::Perfect}, {0.02f, Eval::Perfect}, {0.03f, Eval::Great}}),
              "Mean +20.0 ms · SD 8.2 ms · 3 presses");
    EXPECT_EQ(TimingHistogram::StatsText({{-0.0125f, Eval::Perfect}}), "Mean -12.5 ms · SD 0.0 ms · 1 press");
    EXPECT_EQ(TimingHistogram::StatsText({}), "No presses timed");
}

// Drawn: each bar in the colour of the window its middle lies in, as tall as its count allows.
TEST(TimingHistogramTest, BarsTakeTheirWindowsColourAndHeight) {
    HeadlessApp app;
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    GameObject* go = GameObject::CreateWith<RectTransform>("TimingHistogram", canvas->transform());
    go->transformAs<RectTransform>()->SetSizeDelta({340, 120});
    auto* histogram = go->AddComponent<TimingHistogram>();
    histogram->Show({{0.004f, Eval::Perfect}, {0.006f, Eval::Perfect}, {-0.035f, Eval::Great}, {0.085f, Eval::Good}});
    auto height = [&](int bin) {
        return static_cast<RectTransform*>(histogram->bars[static_cast<size_t>(bin)]->transform())->sizeDelta().y;
    };
    EXPECT_EQ(height(17), 80);  // 120 less two label rows
    EXPECT_EQ(height(13), 40);
    EXPECT_EQ(height(0), 0);
    EXPECT_EQ(histogram->bars[17]->color.b, 1);  // Perfect: cyan
    EXPECT_EQ(histogram->bars[14]->color.b, 1);  // -30 to -20 ms is still Perfect
    EXPECT_EQ(histogram->bars[13]->color, TimingGraphics::ColorOf(Eval::Great, 0.9f));
    EXPECT_EQ(histogram->bars[25]->color, TimingGraphics::ColorOf(Eval::Good, 0.9f));
    EXPECT_EQ(histogram->textTimingStats->text, "Mean +15.0 ms · SD 43.6 ms · 4 presses");
}

}  // namespace
}  // namespace korvane::test
