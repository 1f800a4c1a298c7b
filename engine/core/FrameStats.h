#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// One frame as the frame loop measured it.
struct FrameSample {
    long long frame = 0;  // 1 for the first frame the runtime ran
    double startSec = 0;  // when the frame began, in seconds since the runtime started
    double frameMs = 0;   // from its start to the end of the backend's frame end (its pacing included)
    double cpuMs = 0;     // CPU time the main thread spent in it (0 with the headless backend, not timed)
    bool late = false;    // it took more than one and a half frames of the target frame rate
};

// The last frames the loop ran, in a ring buffer, and their statistics over the last seconds: what
// the frame-statistics overlay shows and what a --stats file records.
class FrameStats {
public:
    struct Summary {
        int frames = 0;          // samples in the window
        double fps = 0;          // frames per second of frame time
        double medianMs = 0;     // frame time
        double p99Ms = 0;        // frame time, nearest rank
        double medianCpuMs = 0;  // main-thread CPU time per frame
        int late = 0;
    };

    static constexpr size_t defaultCapacity = 4096;  // 17 s at 240 frames per second

    explicit FrameStats(size_t capacity = defaultCapacity);

    // Called with each sample as it is added (a --stats file writes it).
    std::function<void(const FrameSample&)> onSample;

    void Add(const FrameSample& sample);
    size_t size() const { return count_; }
    // The `age`-th newest sample (0 the newest); age < size().
    const FrameSample& Newest(size_t age = 0) const;
    // The samples that began within `seconds` of the newest one's start.
    Summary Summarize(double seconds) const;

    // Whether a frame of `frameMs` is late at `targetFrameRate` (none when it is 0 or less).
    static bool IsLate(double frameMs, int targetFrameRate);
    // The p-th percentile (0 to 100) of `values` by nearest rank; the median of an even count is the
    // mean of the middle two. 0 for no values. Reorders `values`.
    static double Percentile(std::vector<double>& values, double p);
    static double Median(std::vector<double>& values);
    // CPU time the calling thread has used, in seconds.
    static double ThreadCpuSeconds();

private:
    std::vector<FrameSample> ring_;
    size_t next_ = 0;
    size_t count_ = 0;
};

}  // namespace engine
