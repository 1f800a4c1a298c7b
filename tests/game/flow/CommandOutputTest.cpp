// What the command-line jobs do when their output cannot be delivered or their input is not what
// they take: a clear error on stderr and a failing exit code, never a success.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/DataFile.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

struct ShellRun {
    int exitCode = -1;
    std::string err;
};

// `korvane --headless --data-dir DIR ARGUMENTS`, its stdout sent to `stdoutTarget`.
ShellRun Korvane(const test::TempDir& dir, const std::string& arguments, const std::string& stdoutTarget) {
    const std::string errFile = (dir.path() / "stderr.txt").string();
    const std::string command = std::string("SDL_AUDIODRIVER=dummy ") + KORVANE_BUILD_DIR + "/app/korvane --headless --data-dir " +
                                dir.str() + " " + arguments + " >" + stdoutTarget + " 2>" + errFile;
    const int status = std::system(command.c_str());
    ShellRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = engine::DataFile::ReadAll(errFile).value_or("");
    return run;
}

TEST(CommandOutputTest, AResultThatCannotBeWrittenToStdoutFailsTheRun) {
    const std::string fixtures = KORVANE_FIXTURES_DIR;
    const struct {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"generate", "generate korvDemo001 --seed 1"},
        {"play", "play korvDemo001 --autoplay --sheet " + fixtures + "/replay_taps.sheet.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const ShellRun run = Korvane(dir, c.arguments, "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

TEST(CommandOutputTest, PlayRefusesASheetFileWithoutRecordsAndKeepsTheStoredSheet) {
    test::TempDir dir;
    const std::string sheet = std::string(KORVANE_FIXTURES_DIR) + "/replay_taps.sheet.txt";
    ASSERT_EQ(Korvane(dir, "play korvDemo001 --autoplay --sheet " + sheet, "/dev/null").exitCode, 0);
    for (const char* text : {"", "not a sheet at all", "2,1000,0,"}) {
        SCOPED_TRACE(text);
        const std::string file = (dir.path() / "bad.sheet.txt").string();
        ASSERT_TRUE(engine::DataFile::WriteAtomically(file, text));
        const ShellRun run = Korvane(dir, "play korvDemo001 --autoplay --sheet " + file, "/dev/null");
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("is not a beat sheet"), std::string::npos) << run.err;
        // Replacing the stored sheet would have backed it up first.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "sheet-backups"));
    }
}

}  // namespace
}  // namespace korvane
