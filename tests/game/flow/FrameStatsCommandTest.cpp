// Window runs of the korvane executable on SDL's offscreen driver: a play that starts itself with
// --autostart and ends at its result, and --stats files of what the frames took.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FrameStatsFile.h"
#include "tests/support/KorvaneCommand.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using test::KorvaneCommand;

struct StatsLine {
    long long frame = 0;
    double startSec = 0, frameMs = 0, cpuMs = 0;
    int late = -1;
};

// The lines of a --stats file after its header; fails the test on a line that does not parse.
std::vector<StatsLine> ReadStats(const std::string& path) {
    std::ifstream in(path);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, engine::FrameStatsFile::header);
    std::vector<StatsLine> lines;
    for (std::string text; std::getline(in, text);) {
        std::istringstream fields(text);
        StatsLine line;
        fields >> line.frame >> line.startSec >> line.frameMs >> line.cpuMs >> line.late;
        EXPECT_TRUE(fields && fields.peek() == EOF) << "line: " << text;
        lines.push_back(line);
    }
    return lines;
}

// Frames numbered from 1 in order, each starting after the previous one ended, with times a frame
// can take.
void ExpectConsistent(const std::vector<StatsLine>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const StatsLine& l = lines[i];
        SCOPED_TRACE(testing::Message() << "frame " << l.frame);
        EXPECT_EQ(l.frame, static_cast<long long>(i + 1));
        EXPECT_GT(l.frameMs, 0);
        EXPECT_LT(l.frameMs, 60000);
        EXPECT_GE(l.cpuMs, 0);
        // One thread cannot use more CPU time than the frame's real time (the clocks' grain aside).
        EXPECT_LE(l.cpuMs, l.frameMs + 1);
        EXPECT_TRUE(l.late == 0 || l.late == 1);
        if (i > 0) {
            EXPECT_GT(l.startSec, lines[i - 1].startSec);
            EXPECT_GE(l.startSec + 0.0005, lines[i - 1].startSec + lines[i - 1].frameMs / 1000);
        }
    }
}

TEST(FrameStatsCommandTest, AnAutostartedWindowPlayReachesItsResultAndRecordsItsFrames) {
    test::TempDir dir;
    const std::string stats = (dir.path() / "play-stats.tsv").string();
    const std::string sheet = std::string(KORVANE_FIXTURES_DIR) + "/replay_taps.sheet.txt";
    const auto run = KorvaneCommand::RunWithOffscreenWindow(
        dir, "play korvDemo001 --autostart --autoplay --sheet " + sheet + " --stats " + stats);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<StatsLine> lines = ReadStats(stats);
    // The sheet ends five seconds after the press, after the countdown: far more frames than a few.
    ASSERT_GT(lines.size(), 60u);
    ExpectConsistent(lines);
    EXPECT_GT(lines.back().startSec, 5.0) << "the run lasted the play";
}

TEST(FrameStatsCommandTest, AnAutostartedWindowPlayEndingAtAGameOverSaysSo) {
    test::TempDir dir;
    // Twelve notes nobody touches from 1 s on: a game over long before the sheet's end.
    std::string text;
    for (int i = 0; i < 12; ++i) text += "2," + std::to_string(1000 + i * 150) + ",1,1,0,0,  ";
    text += "1,58000,0,0,0,0,  ";
    const std::string sheet = (dir.path() / "untouched.sheet.txt").string();
    std::ofstream(sheet) << text;
    const auto run = KorvaneCommand::RunWithOffscreenWindow(dir, "play korvDemo001 --autostart --sheet " + sheet);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("korvane play: the play ended at a game over at "), std::string::npos) << run.err;
}

TEST(FrameStatsCommandTest, AStatsFileHasALineForEveryFrameRun) {
    test::TempDir dir;
    const std::string stats = (dir.path() / "stats.tsv").string();
    const std::string picture = (dir.path() / "shot.png").string();
    const auto run = KorvaneCommand::RunWithOffscreenWindow(
        dir, "play korvDemo001 --screenshot " + picture + " --frames 12 --stats " + stats);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<StatsLine> lines = ReadStats(stats);
    EXPECT_EQ(lines.size(), 12u);
    ExpectConsistent(lines);
}

TEST(FrameStatsCommandTest, StatsNeedAWindowAndAFileThatCanBeWritten) {
    test::TempDir dir;
    const auto headless =
        KorvaneCommand::Run(dir, "play korvDemo001 --autoplay --stats " + (dir.path() / "s.tsv").string());
    EXPECT_EQ(headless.exitCode, 2);
    EXPECT_NE(headless.err.find("--stats records the frames of a window run"), std::string::npos) << headless.err;

    const auto unwritable = KorvaneCommand::RunWithOffscreenWindow(
        dir, "--scene UIGallery --screenshot " + (dir.path() / "shot.png").string() + " --frames 2 --stats " +
                 (dir.path() / "no-such-folder" / "s.tsv").string());
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_NE(unwritable.err.find("--stats: cannot write"), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace korvane
