// korvane generate as a player runs it: the sheet of a video's sound to a file or to stdout, with
// its progress and its errors on stderr.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/DataFile.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

// Each run goes through the shell as a real headless process, and the tests judge it by its exit
// code, stdout and stderr. Generate gathers these into a CommandRun, taking stdout from a pipe and
// stderr from a file in the test's temporary folder. That folder is also the data folder, so runs
// within one test share it, and each run overwrites the stderr text of the one before.
struct CommandRun {
    int exitCode = -1;
    std::string out, err;
};

// The shell splits the arguments, so a path passed in them must not contain spaces.
CommandRun Generate(const test::TempDir& dir, const std::string& arguments) {
    const std::string errFile = (dir.path() / "stderr.txt").string();
    const std::string command = std::string("SDL_AUDIODRIVER=dummy ") + KORVANE_BUILD_DIR + "/app/korvane --headless --data-dir " +
                                dir.str() + " generate " + arguments + " 2>" + errFile;
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    // Waits for the process to end, so the stderr file is complete before it is read below.
    const int status = pclose(pipe);
    // Anything but a normal exit stays -1, which matches neither the 0 nor the 1 the tests expect.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = engine::DataFile::ReadAll(errFile).value_or("");
    return run;
}

TEST(GenerateCommandTest, WritesTheSameSheetToStdoutOrAFileAndReportsItsWork) {
    test::TempDir dir;
    const CommandRun printed = Generate(dir, "korvDemo001 --seed 1");
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_NE(printed.out.find(",  "), std::string::npos) << "sheet records";
    EXPECT_NE(printed.err.find("100% "), std::string::npos) << "progress: " << printed.err;
    EXPECT_NE(printed.err.find(" records over 0:59 in "), std::string::npos) << printed.err;

    const std::string file = (dir.path() / "sheet.txt").string();
    // The seed must equal the first run's, since the file is compared with that run's stdout
    // character for character.
    const CommandRun written = Generate(dir, "korvDemo001 --seed 1 --out " + file);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(engine::DataFile::ReadAll(file).value_or(""), printed.out);
}

TEST(GenerateCommandTest, ErrorsSayWhatFailedAndExitWithOne) {
    test::TempDir dir;
    // A regular file used as a parent folder makes the path below it impossible to open, whatever
    // the user's permissions.
    std::ofstream(dir.path() / "not-a-folder") << "x";
    const CommandRun unwritable = Generate(dir, "korvDemo001 --seed 1 --out " + (dir.path() / "not-a-folder" / "sheet.txt").string());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("sheet.txt"), std::string::npos) << unwritable.err;

    // Without --out a sheet would go to stdout, so the empty output checked below shows that none
    // was written.
    const CommandRun missing = Generate(dir, (dir.path() / "no-such-video.mp4").string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("korvane generate"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace korvane
