/*
 * Checks how frame samples are gathered, summarised and written out. Samples go into a fixed-size
 * ring, and a summary takes those inside a time window that ends at the newest one, with
 * nearest-rank percentiles and medians worked out from them. A file object that follows the ring
 * writes samples as they are added, so it is opened and attached first, and closed before its text
 * is read back. A failure to open or flush comes back as false with a message that names the path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FrameStats.h"
#include "engine/core/FrameStatsFile.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

FrameSample Sample(long long frame, double startSec, double frameMs, double cpuMs = 1, bool late = false) {
    return {frame, startSec, frameMs, cpuMs, late};
}

TEST(FrameStatsTest, PercentilesAndMediansByNearestRank) {
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    };
    // The rank is p/100 of the count, rounded up and at least 1: p25 of four values is rank 1, p50
    // of three is 1.5 and so rank 2. An empty list gives 0.
    const Case cases[] = {
        {{}, 99, 0},
        {{5}, 99, 5},
        {{5}, 0, 5},
        {{3, 1, 2}, 50, 2},
        {{4, 1, 3, 2}, 50, 2},  // the nearest rank, not the mean of the middle two
        {{4, 1, 3, 2}, 100, 4},
        {{4, 1, 3, 2}, 25, 1},
    };
    for (const Case& c : cases) {
        std::vector<double> values = c.values;
        EXPECT_EQ(FrameStats::Percentile(values, c.p), c.expected) << "p" << c.p << " of " << c.values.size();
    }
    // Of the values 1 to 100 the 99th percentile is the 99th value; of 1 to 101, the 100th.
    std::vector<double> hundred, hundredOne;
    // Filled in descending order, so the result cannot depend on sorted input. For the 101 values
    // below, the rank is 99.99, rounded up to 100.
    for (int i = 100; i >= 1; --i) hundred.push_back(i);
    for (int i = 1; i <= 101; ++i) hundredOne.push_back(i);
    EXPECT_EQ(FrameStats::Percentile(hundred, 99), 99);
    EXPECT_EQ(FrameStats::Percentile(hundredOne, 99), 100);

    // Unlike the 50th percentile, the median of an even count is the mean of the middle two: 16.5,
    // 16.6, 16.7, 40 gives 16.65.
    const std::pair<std::vector<double>, double> medians[] = {
        {{}, 0}, {{7}, 7}, {{9, 1, 5}, 5}, {{4, 1, 3, 2}, 2.5}, {{16.6, 16.7, 40, 16.5}, 16.65}};
    for (const auto& [values, expected] : medians) {
        std::vector<double> copy = values;
        EXPECT_DOUBLE_EQ(FrameStats::Median(copy), expected) << values.size() << " values";
    }
}

TEST(FrameStatsTest, SummarizesOnlyTheLastSeconds) {
    FrameStats stats(16);
    // Two slow frames long ago, then frames of 10 ms with one of 30 ms.
    stats.Add(Sample(1, 0.0, 100, 50, true));
    stats.Add(Sample(2, 0.1, 100, 50, true));
    double t = 5.0;
    for (int i = 0; i < 9; ++i, t += 0.01) stats.Add(Sample(3 + i, t, 10, 2));
    // This frame starts at about 5.09 s, so a one-second window reaches back to about 4.09 s and
    // leaves out both slow frames.
    stats.Add(Sample(12, t, 30, 4, true));

    const FrameStats::Summary recent = stats.Summarize(1.0);
    EXPECT_EQ(recent.frames, 10);
    EXPECT_DOUBLE_EQ(recent.medianMs, 10);
    // Rank 9.9 of ten values rounds up to 10, so the p99 is the slowest frame.
    EXPECT_DOUBLE_EQ(recent.p99Ms, 30);
    EXPECT_DOUBLE_EQ(recent.medianCpuMs, 2);
    EXPECT_EQ(recent.late, 1);
    EXPECT_NEAR(recent.fps, 10 / 0.120, 1e-9);  // ten frames in 120 ms of frame time

    const FrameStats::Summary all = stats.Summarize(100);
    EXPECT_EQ(all.frames, 12);
    EXPECT_EQ(all.late, 3);
    EXPECT_DOUBLE_EQ(all.p99Ms, 100);

    // A window shorter than one frame still holds the newest frame.
    EXPECT_EQ(stats.Summarize(0).frames, 1);
    EXPECT_EQ(FrameStats().Summarize(5).frames, 0);
}

TEST(FrameStatsTest, TheRingKeepsTheNewestFrames) {
    FrameStats stats(4);
    for (int i = 1; i <= 6; ++i) stats.Add(Sample(i, i * 0.01, i));
    EXPECT_EQ(stats.size(), 4u);
    EXPECT_EQ(stats.Newest().frame, 6);
    // The argument counts back from the newest frame: with four kept, 3 is the oldest and 4 is
    // already out of range.
    EXPECT_EQ(stats.Newest(3).frame, 3);
    EXPECT_THROW((void)stats.Newest(4), std::out_of_range);
    EXPECT_EQ(stats.Summarize(100).frames, 4);
    EXPECT_DOUBLE_EQ(stats.Summarize(100).medianMs, 4.5);  // frames 3 to 6
}

TEST(FrameStatsTest, LateMeansMoreThanOneAndAHalfTargetFrames) {
    // At 60 frames a second the limit is 1.5 * 1000 / 60 = 25 ms, and exactly 25 ms is still in
    // time.
    EXPECT_FALSE(FrameStats::IsLate(16.7, 60));
    EXPECT_FALSE(FrameStats::IsLate(25.0, 60));
    EXPECT_TRUE(FrameStats::IsLate(25.1, 60));
    EXPECT_TRUE(FrameStats::IsLate(33.4, 60));
    EXPECT_FALSE(FrameStats::IsLate(1000, 0));  // no target: nothing is late
    EXPECT_FALSE(FrameStats::IsLate(1000, -1));
}

TEST(FrameStatsTest, TheFileHasAHeaderAndALinePerFrame) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "stats.tsv").string();
    // Declared outside the block so that the samples outlive the file object that follows them.
    FrameStats stats;
    {
        FrameStatsFile file;
        std::string error;
        ASSERT_TRUE(file.Open(path, &error)) << error;
        file.Follow(stats);
        stats.Add(Sample(1, 0.5, 16.6667, 2.25, false));
        stats.Add(Sample(2, 0.5166667, 40, 12.5, true));
        ASSERT_TRUE(file.Close(&error)) << error;
        stats.Add(Sample(3, 0.6, 16, 1));  // after closing: not written, and no crash
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Start times are rounded to six decimals and durations to three, so 0.5166667 becomes
    // 0.516667; the late flag is written as 0 or 1.
    EXPECT_EQ(text.str(),
              "frame\tstart_s\tframe_ms\tcpu_ms\tlate\n"
              "1\t0.500000\t16.667\t2.250\t0\n"
              "2\t0.516667\t40.000\t12.500\t1\n");
}

TEST(FrameStatsTest, TheFileReportsWhatItCannotWrite) {
    FrameStatsFile missing;
    std::string error;
    EXPECT_FALSE(missing.Open("/nonexistent-folder/stats.tsv", &error));
    EXPECT_NE(error.find("/nonexistent-folder/stats.tsv"), std::string::npos) << error;

    // A full disk: the lines are lost when the buffer is flushed, which Close reports.
    FrameStatsFile full;
    // On Linux this device opens normally but fails writes with "no space left", so the error can
    // appear only after Open has succeeded.
    ASSERT_TRUE(full.Open("/dev/full", &error)) << error;
    FrameStats stats;
    full.Follow(stats);
    for (int i = 1; i <= 10; ++i) stats.Add(Sample(i, i * 0.016, 16));
    // Emptied so that the text checked below can come only from Close.
    error.clear();
    EXPECT_FALSE(full.Close(&error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
