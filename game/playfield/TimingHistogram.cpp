/*
 * Turns a play's press offsets into a bar chart with a line of statistics. Start takes the offsets
 * from the result panel unless Show was called earlier; Show counts them into bins, creates the
 * graphics on its first call and afterwards only resizes the bars and replaces the text. Bars and
 * bins share one index, which ties each height to its stretch of time. Positions are measured from
 * the middle of the element.
 */
#include "game/playfield/TimingHistogram.h"

#include <algorithm>
#include <cmath>

#include "engine/core/NumberText.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "game/playfield/TimingGraphics.h"
#include "game/services/Util.h"
#include "game/session/PressTiming.h"
#include "game/session/ResultPanel.h"

namespace korvane {

namespace {

// Two rows of this height lie under the graph: the early and late labels, then the statistics.
constexpr float labelHeight = 20;

}  // namespace

int TimingHistogram::BinOf(float ms) {
    // An offset of 0 ms gives (0 + 170) / 10 = bin 17, the first one right of the centre. Exactly
    // +170 gives 34 and is clamped to 33, as anything later is.
    const int bin = static_cast<int>(std::floor((ms - static_cast<float>(fromMs)) / binMs));
    return std::clamp(bin, 0, binCount - 1);
}

TimingHistogram::Bins TimingHistogram::Count(const std::vector<ResultPoints::PressOffset>& offsets) {
    Bins counted{};
    for (const ResultPoints::PressOffset& offset : offsets) ++counted[static_cast<size_t>(BinOf(offset.sec * 1000))];
    return counted;
}

std::string TimingHistogram::StatsText(const std::vector<ResultPoints::PressOffset>& offsets) {
    const PressTiming timing = PressTiming::Of(offsets);
    // The mean and deviation are dereferenced below, so a play without presses has to leave here.
    if (timing.presses == 0) return Util::JpEn("タイミングの記録なし", "No presses timed");
    const std::string mean = NumberText::FormatFixed(static_cast<float>(*timing.meanMs), 1);
    const std::string sd = NumberText::FormatFixed(static_cast<float>(*timing.stdDevMs), 1);
    // The plus sign depends on the rounded text as well: a mean of 0.04 prints as \"0.0\" and gets
    // no sign.
    const std::string signedMean = *timing.meanMs > 0 && mean != "0.0" ? "+" + mean : mean;
    const std::string count = std::to_string(timing.presses);
    return Util::JpEn(
        "平均 " + signedMean + " ms · 標準偏差 " + sd + " ms · " + count + " 回",
        "Mean " + signedMean + " ms · SD " + sd + " ms · " + count + (timing.presses == 1 ? " press" : " presses"));
}

void TimingHistogram::Register() { Layouts::RegisterComponent<TimingHistogram>("TimingHistogram"); }

void TimingHistogram::Start() {
    // Offsets already given to Show are not overwritten by the panel's; without a panel nothing is
    // drawn.
    if (!shown_ && ResultPanel::I) Show(ResultPanel::I->resultPoints.pressOffsets);
}

void TimingHistogram::Show(const std::vector<ResultPoints::PressOffset>& offsets) {
    shown_ = true;
    bins = Count(offsets);
    auto* rect = dynamic_cast<RectTransform*>(transform());
    const Vector2 size = rect ? rect->sizeDelta() : Vector2(420, 110);
    // For the fallback size of 420 by 110 the graph is 70 high, its base lies at 55 - 70 = -15,
    // and the label rows are centred at -25 and -45.
    const float graphHeight = size.y - labelHeight * 2;
    const float barWidth = size.x / binCount;
    const float baseY = size.y * 0.5f - graphHeight;  // from the middle of the element
    Transform* t = transform();
    // The graphics are made once; a second call must not stack another set on top.
    if (bars.empty()) {
        TimingGraphics::Bar("Back", t, Color(0.02f, 0.04f, 0.1f, 0.5f), {0, baseY + graphHeight * 0.5f},
                            {size.x + 8, graphHeight + 4});
        // The window edges, then the centre over them.
        for (float edge : TimingGraphics::windowEdgesMs)
            for (float side : {-1.0f, 1.0f})
                TimingGraphics::Bar(
                    "Edge", t, Color(1, 1, 1, 0.22f),
                    {side * edge / static_cast<float>(-fromMs) * size.x * 0.5f, baseY + graphHeight * 0.5f},
                    {1, graphHeight});
        TimingGraphics::Bar("Zero", t, Color(1, 1, 1, 0.85f), {0, baseY + graphHeight * 0.5f}, {2, graphHeight + 6});
        for (int i = 0; i < binCount; ++i) {
            // The middle of the bin decides its colour: bin 19 covers 20 to 30 ms, its middle of
            // 25 is Perfect; bin 20 with 35 is Great.
            const float centreMs = static_cast<float>(fromMs + binMs * i) + binMs * 0.5f;
            Image* bar = TimingGraphics::Bar(
                "Bin" + std::to_string(i), t, TimingGraphics::ColorOf(TimingGraphics::WindowOf(centreMs), 0.9f),
                {-size.x * 0.5f + barWidth * (static_cast<float>(i) + 0.5f), baseY}, {barWidth - 2, 0});
            // Bar sets a central pivot; moved to the bottom edge, it keeps the bar's foot on the
            // base line while the height grows upwards.
            static_cast<RectTransform*>(bar->transform())->SetPivot({0.5f, 0});
            bars.push_back(bar);
        }
        const Color labelColor(0.56f, 0.91f, 1, 0.9f);
        TimingGraphics::Label("textEarly", t, Util::JpEn("早い", "early"), 16, labelColor, TextAnchor::MiddleLeft,
                              {0.5f, 0.5f}, {-size.x * 0.5f + 60, baseY - labelHeight * 0.5f}, {120, labelHeight});
        TimingGraphics::Label("textLate", t, Util::JpEn("遅い", "late"), 16, labelColor, TextAnchor::MiddleRight,
                              {0.5f, 0.5f}, {size.x * 0.5f - 60, baseY - labelHeight * 0.5f}, {120, labelHeight});
        textTimingStats = TimingGraphics::Label("textTimingStats", t, "", 17, Color::white, TextAnchor::MiddleCenter,
                                                {0.5f, 0.5f}, {0, baseY - labelHeight * 1.5f}, {size.x, labelHeight});
    }
    // At least 1, so that a play without presses gives bars of height 0 instead of dividing by
    // zero.
    const int tallest = std::max(1, *std::max_element(bins.begin(), bins.end()));
    for (int i = 0; i < binCount; ++i) {
        // Heights are relative to the fullest bin, which fills the graph: with 8 presses there, a
        // bin of 2 reaches a quarter.
        const float h = graphHeight * static_cast<float>(bins[static_cast<size_t>(i)]) / static_cast<float>(tallest);
        static_cast<RectTransform*>(bars[static_cast<size_t>(i)]->transform())->SetSizeDelta({barWidth - 2, h});
    }
    textTimingStats->text = StatsText(offsets);
}

}  // namespace korvane
