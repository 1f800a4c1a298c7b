// What the command-line jobs do when their output cannot be delivered or their input is not what
// they take: a clear error on stderr and a failing exit code, never a success.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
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
