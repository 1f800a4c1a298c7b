// Stored sheets that cannot reach their Terminate: the play ends with the video, or skips the
// record that holds nothing, and the result screen records the play as after any other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/DebugCapture.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/VideoLibrary.h"
#include "game/session/ResultPanel.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

constexpr const char* kClipId = "fourSecClip";  // a 4-second video in the library
constexpr float kOneFrame = 1.0f / 60.0f;

void MakeClip() {
    const std::filesystem::path folder = VideoLibrary::LibraryFolder();
    std::filesystem::create_directories(folder);
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=160x90:rate=30:duration=4 "
        "-f lavfi -i sine=frequency=220:duration=4 -c:v libx264 -preset ultrafast -c:a aac -shortest " +
        (folder / (std::string(kClipId) + ".mp4")).string();
    ASSERT_EQ(std::system(command.c_str()), 0);
}

struct UnendingSheet {
    const char* name;
    const char* sheet;  // taps at 1.0 and 2.0 s are pressed on time
    int noneRecordsSkipped;
};

class PlayWithoutEndTest : public ::testing::TestWithParam<UnendingSheet> {};

TEST_P(PlayWithoutEndTest, ReachesTheResultScreenAndRecordsThePlay) {
    const UnendingSheet& c = GetParam();
    PlaySceneSession::Options options;
    options.vid = kClipId;
    options.sheet = c.sheet;
    PlaySceneSession play(options);
    MakeClip();
    engine::DebugCapture log;
    ASSERT_TRUE(play.Start());
    for (float noteSec : {1.0f, 2.0f}) {
        ASSERT_TRUE(play.RunUntilSec(noteSec - kOneFrame));
        play.TapNextFrame();
    }
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 4 * 60)) << "the play did not end with its video";
    EXPECT_FALSE(ResultPanel::I->saveFailed);
    EXPECT_EQ(ResultPanel::I->resultPoints.Get(Note::Eval::Perfect), 2);
    const VideoNotesData record = VideoNotesData::Load(kClipId);
    EXPECT_EQ(record.plays, 1);
    EXPECT_GT(record.bestScore, 0);
    EXPECT_EQ(log.Count("note type None at "), c.noneRecordsSkipped);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PlayWithoutEndTest,
    ::testing::Values(
        // The Terminate lost two of its fields, so the reader leaves it out: the video's end ends the play.
        UnendingSheet{"LastRecordLostAField", "2,1000,1,1,0,0,  2,2000,1,1,0,0,  1,3000,0,0,  ", 0},
        // An empty record among the notes is skipped; the play goes on to its Terminate.
        UnendingSheet{"EmptyRecordAmongTheNotes",
                      "2,1000,1,1,0,0,  0,1500,1,1,0,0,  2,2000,1,1,0,0,  1,3000,0,0,0,0,  ", 1},
        // A note after the video's end is never due: the video's end ends the play.
        UnendingSheet{"NoteAfterTheVideosEnd", "2,1000,1,1,0,0,  2,2000,1,1,0,0,  2,9000,1,1,0,0,  1,9500,0,0,0,0,  ",
                      0}),
    [](const ::testing::TestParamInfo<UnendingSheet>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::test
