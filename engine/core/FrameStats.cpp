/*
 * Keeps the latest frame samples in a fixed ring and works out statistics from them on request.
 * Add overwrites the oldest slot once the ring is full, then passes the sample to the onSample
 * listener. Summarize walks back from the newest sample and hands the collected times to Median
 * and Percentile, which reorder them.
 */
#include "engine/core/FrameStats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// At least one slot, because Add and Newest take remainders by the ring's size.
FrameStats::FrameStats(size_t capacity) : ring_(std::max<size_t>(capacity, 1)) {}

void FrameStats::Add(const FrameSample& sample) {
    ring_[next_] = sample;
    next_ = (next_ + 1) % ring_.size();
    count_ = std::min(count_ + 1, ring_.size());
    if (onSample) onSample(sample);
}

const FrameSample& FrameStats::Newest(size_t age) const {
    if (age >= count_) throw std::out_of_range("FrameStats::Newest: no sample that old");
    // Adding the size before subtracting keeps the unsigned sum from wrapping below zero: with 4
    // slots and next_ at 1, age 0 reads slot 0 and age 1 reads slot 3.
    return ring_[(next_ + ring_.size() - 1 - age) % ring_.size()];
}

FrameStats::Summary FrameStats::Summarize(double seconds) const {
    Summary summary;
    if (count_ == 0) return summary;
    std::vector<double> frameMs, cpuMs;
    const double newestStart = Newest().startSec;
    double totalMs = 0;
    for (size_t age = 0; age < count_; ++age) {
        const FrameSample& s = Newest(age);
        // Stopping at the first sample that is too old relies on samples being added in start
        // order; the newest one counts even when `seconds` is 0.
        if (newestStart - s.startSec >= seconds && age > 0) break;
        frameMs.push_back(s.frameMs);
        cpuMs.push_back(s.cpuMs);
        totalMs += s.frameMs;
        if (s.late) ++summary.late;
    }
    summary.frames = static_cast<int>(frameMs.size());
    // Frames of 10 and 30 ms give 1000 * 2 / 40 = 50, not the mean of their separate rates.
    summary.fps = totalMs > 0 ? 1000.0 * summary.frames / totalMs : 0;
    summary.medianMs = Median(frameMs);
    summary.p99Ms = Percentile(frameMs, 99);
    summary.medianCpuMs = Median(cpuMs);
    return summary;
}

bool FrameStats::IsLate(double frameMs, int targetFrameRate) {
    // At 60 frames per second the limit is 25 ms, and exactly 25 ms is not late.
    return targetFrameRate > 0 && frameMs > 1.5 * 1000.0 / targetFrameRate;
}

double FrameStats::Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    // For 10 values and p = 99 the rank is ceil(9.9) = 10, so index 9; p = 0 gives rank 0, which
    // is read as index 0.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * double(values.size()));
    const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    std::nth_element(values.begin(), values.begin() + long(index), values.end());
    return values[index];
}

double FrameStats::Median(std::vector<double>& values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double FrameStats::ThreadCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace engine
