/*
 * Builds a shell command line for the korvane executable, runs it to its end with std::system, and
 * reads the output files back from the temporary folder into a Result. Run and
 * RunWithOffscreenWindow share RunCommand, which adds the data folder; RunAsIs assembles its own
 * line and leaves that option to the caller's arguments. The output file names are fixed, so a
 * second run on the same folder overwrites what the first one wrote.
 */
#include "tests/support/KorvaneCommand.h"

#include <sys/wait.h>

#include <cstdlib>

#include "engine/core/DataFile.h"

namespace korvane::test {

KorvaneCommand::Result KorvaneCommand::Run(const TempDir& dataDir, const std::string& arguments,
                                           const std::string& stdoutTarget) {
    return RunCommand(dataDir, "SDL_AUDIODRIVER=dummy", "--headless " + arguments, stdoutTarget);
}

KorvaneCommand::Result KorvaneCommand::RunWithOffscreenWindow(const TempDir& dataDir, const std::string& arguments) {
    return RunCommand(dataDir, "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen", arguments, "");
}

KorvaneCommand::Result KorvaneCommand::RunCommand(const TempDir& dataDir, const std::string& environment,
                                                  const std::string& arguments, const std::string& stdoutTarget) {
    const std::string outFile = (dataDir.path() / "korvane-stdout.txt").string();
    const std::string errFile = (dataDir.path() / "korvane-stderr.txt").string();
    // The shell splits `arguments` into words, so a value with spaces needs quotes of its own. The
    // environment assignments stand before `timeout`, which hands them on to the program.
    const std::string command = environment + " timeout 300 " + KORVANE_BUILD_DIR + "/app/korvane --data-dir " +
                                dataDir.str() + " " + arguments + " >" +
                                (stdoutTarget.empty() ? outFile : stdoutTarget) + " 2>" + errFile;
    const int status = std::system(command.c_str());
    Result result;
    // std::system returns a wait status, so an exit code of 3 has to be unpacked before it reads
    // as 3.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // With a target given, this run does not write outFile, and one from an earlier run may still
    // lie there.
    if (stdoutTarget.empty()) result.out = engine::DataFile::ReadAll(outFile).value_or("");
    result.err = engine::DataFile::ReadAll(errFile).value_or("");
    return result;
}

KorvaneCommand::Result KorvaneCommand::RunAsIs(const TempDir& scratch, const std::string& environment,
                                               const std::string& arguments) {
    const std::string outFile = (scratch.path() / "korvane-stdout.txt").string();
    const std::string command = "SDL_AUDIODRIVER=dummy " + environment + " timeout 300 " + KORVANE_BUILD_DIR +
                                "/app/korvane " + arguments + " >" + outFile + " 2>" + errPath(scratch);
    const int status = std::system(command.c_str());
    Result result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = engine::DataFile::ReadAll(outFile).value_or("");
    result.err = engine::DataFile::ReadAll(errPath(scratch)).value_or("");
    return result;
}

std::string KorvaneCommand::errPath(const TempDir& scratch) { return (scratch.path() / "korvane-stderr.txt").string(); }

}  // namespace korvane::test
