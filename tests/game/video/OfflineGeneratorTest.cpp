#include "game/video/OfflineGenerator.h"

#include <gtest/gtest.h>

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
        {broken, "cannot play " + broken + ": "},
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

}  // namespace
}  // namespace korvane
