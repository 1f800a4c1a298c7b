// `korvane edit` as a player or a script runs it: a headless recording replayed from an input
// script, the step editor and test play refused for another video's edit record, and a save that
// cannot be written failing the run.
#include <gtest/gtest.h>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/KorvaneCommand.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

const std::string script = std::string(KORVANE_FIXTURES_DIR) + "/edit_ten_taps_trace_save_input.txt";

TEST(EditCommandTest, AHeadlessRecordingPrintsTheSavedEditRecord) {
    TempDir dir;
    const auto run = KorvaneCommand::Run(dir, "edit korvDemo001 --input " + script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "{\"vid\":\"korvDemo001\",\"sheet\":\"2,1016,0,0,0,0,  2,1516,1,0,0,0,  2,2016,2,0,0,0,  2,2516,3,0,0,0,  "
        "2,3016,0,1,0,0,  2,3516,1,1,0,0,  2,4016,2,1,0,0,  2,4516,3,1,0,0,  2,5016,0,2,0,0,  2,5516,1,2,0,0,  "
        "4,6016,3,2,0,2,  4,7000,3,2,0,2,  1,11016,0,0,0,0,  \",\"grade\":0}\n");
    // The step editor and the test play take the edit record of their own video only.
    for (const char* option : {"--step", "--test"}) {
        const auto other = KorvaneCommand::Run(dir, std::string("edit korvDemo002 ") + option);
        EXPECT_EQ(other.exitCode, 2) << option;
        EXPECT_NE(other.err.find("the edit record is another video's (korvDemo001)"), std::string::npos) << other.err;
    }
}

TEST(EditCommandTest, ARecordingThatCannotBeSavedFailsTheRun) {
    TempDir dir;
    KorvaneCommand::Result run;
    {
        // Room for the session settings, not for the edit record with its sheet.
        FileSizeLimit fullDisk(600);
        run = KorvaneCommand::Run(dir, "edit korvDemo001 --input " + script);
    }
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find("\"sheet\":\"\""), std::string::npos) << "nothing was stored: " << run.out;
}

}  // namespace
}  // namespace korvane::test
