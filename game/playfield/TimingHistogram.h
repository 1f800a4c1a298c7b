#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Engine.h"
#include "game/session/ResultPoints.h"

namespace korvane {

// The result screen's picture of a play's timing (element "TimingHistogram" of the result layout):
// the presses in 10 ms bins from -170 to +170 ms (outliers in the end bins), each bar in its window's
// colour, lines at 0 and at the windows' edges, "early" and "late" at the ends; under it the mean,
// the standard deviation of the whole play and the count. Says so when the play had no press.
class TimingHistogram : public Behaviour {
public:
    static constexpr int binMs = 10;
    static constexpr int fromMs = -170;
    static constexpr int binCount = 34;

    using Bins = std::array<int, binCount>;
    static int BinOf(float ms);
    static Bins Count(const std::vector<ResultPoints::PressOffset>& offsets);
    // "Mean +4.2 ms · SD 12.3 ms · 57 presses", or the no-press text.
    static std::string StatsText(const std::vector<ResultPoints::PressOffset>& offsets);

    static void Register();  // layout component "TimingHistogram"

    Bins bins{};
    std::vector<Image*> bars;  // by bin
    Text* textTimingStats = nullptr;

    // Draws the offsets (the result screen's own are taken when it starts).
    void Show(const std::vector<ResultPoints::PressOffset>& offsets);

    void Start() override;

private:
    bool shown_ = false;
};

}  // namespace korvane
