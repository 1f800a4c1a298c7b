#include "game/video/OfflineGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "game/platform/VideoLibrary.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ScopedBuildSetting.h"

namespace korvane {
namespace {

const std::string kHitsId = "korvDemo001";
const std::string kHitsFile = KORVANE_DEMO_MEDIA_DIR "/korvDemo001.mp4";

std::vector<double> OnsetsOf(const std::string& path) {
    std::vector<double> times;
    std::ifstream in(path);
    for (double t; in >> t;) times.push_back(t);
    return times;
}

// The capture times of the generated onsets (taps and trace heads; a note is written one 60-fps
// frame before the frame that measured it).
std::vector<double> GeneratedOnsets(const std::vector<Note>& sheet) {
    std::vector<double> times;
    for (const Note& note : sheet)
        if (note.type == Note::Type::Tap || (note.type == Note::Type::Trace && note.meta >= 2))
            times.push_back(note.msec / 1000.0 + 1.0 / 60.0);
    return times;
}

int Matched(const std::vector<double>& reference, const std::vector<double>& detected, double tolerance) {
    size_t i = 0, j = 0;
    int hits = 0;
    while (i < reference.size() && j < detected.size()) {
        const double d = detected[j] - reference[i];
        if (d < -tolerance) {
            ++j;
        } else if (d > tolerance) {
            ++i;
        } else {
            ++hits;
            ++i;
            ++j;
        }
    }
    return hits;
}

TEST(OfflineGeneratorTest, DemoVideoGivesTheSameSheetForTheSameSeedFromItsIdOrItsFile) {
    test::HeadlessApp app;
    const OfflineGenerator::Result byId = OfflineGenerator::Run(app.runtime(), kHitsId, 7);
    ASSERT_EQ(byId.error, "");
    const OfflineGenerator::Result byFile = OfflineGenerator::Run(app.runtime(), kHitsFile, 7);
    ASSERT_EQ(byFile.error, "");
    EXPECT_EQ(byId.sheet, byFile.sheet);
    const OfflineGenerator::Result otherSeed = OfflineGenerator::Run(app.runtime(), kHitsId, 8);
    ASSERT_EQ(otherSeed.error, "");
    EXPECT_EQ(GeneratedOnsets(otherSeed.sheet), GeneratedOnsets(byId.sheet));  // the seed moves cells, not onsets
    EXPECT_NE(otherSeed.sheet, byId.sheet);

    // 60 s of video at 60 frames per second, generation ending 3.3 s before the end.
    EXPECT_NEAR(byId.frames, 56.7 * 60, 60);
    ASSERT_FALSE(byId.sheet.empty());
    EXPECT_EQ(byId.sheet.back().type, Note::Type::Terminate);
    EXPECT_EQ(byId.sheet.back().msec, 59700);

    // The generated onsets are the video's hits: every one lies within 50 ms of a hit.
    const std::vector<double> hits = OnsetsOf(KORVANE_DEMO_MEDIA_DIR "/korvDemo001.onsets.txt");
    const std::vector<double> generated = GeneratedOnsets(byId.sheet);
    ASSERT_GT(generated.size(), 40u);
    EXPECT_EQ(Matched(hits, generated, 0.05), static_cast<int>(generated.size()));
}

TEST(OfflineGeneratorTest, ReportsWhatItCannotGenerateFrom) {
    test::HeadlessApp app;
    test::ScopedBuildSetting noTool("ytDlpPath", (app.dataDir().path() / "no-such-tool").string());
    const std::string broken = (app.dataDir().path() / "broken.mp4").string();
    std::ofstream(broken) << "not a video";
    struct Case {
        std::string video;
        std::string error;
    };
    const Case cases[] = {
        {"not a video at all", "not a file, a video id or a video address: not a video at all"},
        {"abcdefghijk", "cannot find the streams of abcdefghijk"},
        {broken, VideoLibrary::notAVideoFile},
    };
    for (const Case& c : cases) {
        const OfflineGenerator::Result result = OfflineGenerator::Run(app.runtime(), c.video, 1);
        EXPECT_EQ(result.error.substr(0, c.error.size()), c.error);
        EXPECT_TRUE(result.sheet.empty());
    }
}

TEST(OfflineGeneratorTest, ProgressRunsFromTheStartToTheEndOfGeneration) {
    test::HeadlessApp app;
    std::vector<OfflineGenerator::Progress> seen;
    const auto result = OfflineGenerator::Run(app.runtime(), kHitsId, 1, [&](const auto& p) { seen.push_back(p); });
    ASSERT_EQ(result.error, "");
    ASSERT_GT(seen.size(), 3000u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].videoSec, seen[i - 1].videoSec);
    EXPECT_NEAR(seen.front().videoSec, 0.0, 0.1);
    EXPECT_GE(seen.back().videoSec, seen.back().endSec);
    EXPECT_NEAR(seen.back().endSec, 56.7, 0.1);
}

// Media made on the spot with ffmpeg: `inputs` are its lavfi sources, `codecs` its encoders.
std::string MakeMedia(const test::HeadlessApp& app, const std::string& name, const std::string& inputs,
                      const std::string& codecs) {
    const std::string path = (app.dataDir().path() / name).string();
    const std::string command = "ffmpeg -nostdin -v error -y " + inputs + " " + codecs + " " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// A beep of 0.05 s every half second, from 0 s for `seconds`.
std::string Beeps(double seconds) {
    return "-f lavfi -i \"aevalsrc='if(lt(mod(t,0.5),0.05),sin(2*PI*440*t),0)':s=48000:d=" + std::to_string(seconds) +
           "\"";
}
std::string Picture(double seconds) { return "-f lavfi -i color=c=green:s=160x120:r=30:d=" + std::to_string(seconds); }

// Odd media: each is generated to its end within the frames of its length, or refused with a reason.
TEST(OfflineGeneratorTest, OddMediaEndOrFailClearly) {
    test::HeadlessApp app;
    struct Case {
        std::string name;
        std::string inputs;
        std::string codecs;
        std::string error;      // the start of the error; empty when a sheet is expected
        int terminateMs;        // where the sheet ends
        int lastOnsetBeforeMs;  // every onset lies before this
    };
    const Case cases[] = {
        // The sound ends at 6 s, the picture goes on to 12 s: the sheet still ends 0.3 s before 12 s.
        {"sound-shorter-than-picture.mp4", Beeps(6) + " " + Picture(12), "-c:v libx264 -preset ultrafast -c:a aac", "",
         11700, 6100},
        {"silence.mp4", "-f lavfi -i anullsrc=r=48000:cl=stereo " + Picture(12),
         "-t 12 -c:v libx264 -preset ultrafast -c:a aac", "", 11700, 0},
        {"picture-only.mp4", Picture(12), "-c:v libx264 -preset ultrafast", "cannot play ", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = MakeMedia(app, c.name, c.inputs, c.codecs);
        const OfflineGenerator::Result result = OfflineGenerator::Run(app.runtime(), file, 3);
        if (!c.error.empty()) {
            EXPECT_EQ(result.error.substr(0, c.error.size()), c.error);
            EXPECT_TRUE(result.sheet.empty());
            continue;
        }
        EXPECT_EQ(result.error, "");
        EXPECT_LT(result.frames, 13 * 60);
        ASSERT_FALSE(result.sheet.empty());
        EXPECT_EQ(result.sheet.back(), (Note{Note::Type::Terminate, c.terminateMs, 0, 0, 0, 0}));
        for (size_t i = 0; i + 1 < result.sheet.size(); ++i) EXPECT_LT(result.sheet[i].msec, c.lastOnsetBeforeMs) << i;
        if (c.lastOnsetBeforeMs > 0) {
            EXPECT_GT(result.sheet.size(), 5u);
        }
    }
}

}  // namespace
}  // namespace korvane
