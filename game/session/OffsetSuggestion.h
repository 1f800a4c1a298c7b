#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/session/ResultPoints.h"

namespace korvane {

// The timing adjustment ("adjustFrame", frames of 1/60 s) that would put a player's presses on their
// notes: the current value less the median offset in frames, rounded and kept within -15 to 15.
class OffsetSuggestion {
public:
    static constexpr int minPresses = 20;
    static constexpr int limit = 15;

    // clamp(current - round(60 x medianSec), -15, 15), rounding half to even.
    static int FromMedian(double medianSec, int currentAdjustFrame);
    // The value to propose after a play, or none: fewer than 20 presses, a play not at full speed (the
    // adjustment is video time, the delay to correct real time), or no change.
    static std::optional<int> Propose(const std::vector<ResultPoints::PressOffset>& offsets, int currentAdjustFrame,
                                      float playSpeed);
    // "Suggested timing adjustment: -2", then "(presses 38.3 ms late)" on a second line, in the
    // player's language.
    static std::string Text(int proposal, double medianMs);
    // "Timing adjustment set to -2".
    static std::string AppliedText(int adjustFrame);
    // The player's stored adjustment.
    static int Current();
    // Stores `adjustFrame` (kept within the limits) and saves the store at once, as the pause panel's
    // buttons do; a play running now follows it from this frame on. False when the save failed (the
    // store logged why); the value is kept for this run all the same.
    [[nodiscard]] static bool Apply(int adjustFrame);
};

}  // namespace korvane
