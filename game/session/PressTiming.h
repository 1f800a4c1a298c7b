#pragma once
#include <optional>
#include <vector>

#include "game/session/ResultPoints.h"

namespace korvane {

// How the presses of a play lay against their notes: the count, mean, population standard deviation
// and median of their offsets, in milliseconds, negative early. Without presses the three values are
// empty.
struct PressTiming {
    int presses = 0;
    std::optional<double> meanMs;
    std::optional<double> stdDevMs;
    std::optional<double> medianMs;

    static PressTiming Of(const std::vector<ResultPoints::PressOffset>& offsets);
};

}  // namespace korvane
