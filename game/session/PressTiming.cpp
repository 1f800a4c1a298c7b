/*
 * Reduces the press offsets of a play to a count, mean, standard deviation and median, worked out
 * in double milliseconds from offsets in seconds.
 */
#include "game/session/PressTiming.h"

#include <algorithm>
#include <cmath>

namespace korvane {

PressTiming PressTiming::Of(const std::vector<ResultPoints::PressOffset>& offsets) {
    PressTiming timing;
    timing.presses = static_cast<int>(offsets.size());
    // Returning here leaves the three values empty and keeps the divisions below from dividing by
    // zero.
    if (offsets.empty()) return timing;

    std::vector<double> ms;
    ms.reserve(offsets.size());
    for (const ResultPoints::PressOffset& offset : offsets) ms.push_back(static_cast<double>(offset.sec) * 1000.0);
    const double count = static_cast<double>(ms.size());

    double sum = 0;
    for (double value : ms) sum += value;
    const double mean = sum / count;
    double squares = 0;
    for (double value : ms) squares += (value - mean) * (value - mean);

    std::sort(ms.begin(), ms.end());
    const size_t half = ms.size() / 2;
    // An even count takes the mean of the two middle values: sorted -20, 10, 30, 40 has `half` 2
    // and gives (10 + 30) / 2 = 20.
    const double median = ms.size() % 2 == 1 ? ms[half] : (ms[half - 1] + ms[half]) / 2;

    timing.meanMs = mean;
    timing.stdDevMs = std::sqrt(squares / count);  // of the whole play, not of a sample
    timing.medianMs = median;
    return timing;
}

}  // namespace korvane
