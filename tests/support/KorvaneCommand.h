#pragma once
#include <string>

#include "tests/support/TempDir.h"

namespace korvane::test {

// The built korvane executable run as a player runs it: `korvane --headless --data-dir DIR ARGUMENTS`
// in a shell, with the dummy audio driver. A run that does not end within five minutes is killed
// (a hang fails its test instead of stopping the suite).
class KorvaneCommand {
public:
    struct Result {
        int exitCode = -1;  // -1 when it did not exit normally; 124 when it was killed for taking too long
        std::string out;    // empty when stdout went elsewhere
        std::string err;
    };

    // stdout is captured, or sent to `stdoutTarget` (for example /dev/full) when one is given.
    static Result Run(const TempDir& dataDir, const std::string& arguments, const std::string& stdoutTarget = "");

    // `ENVIRONMENT korvane ARGUMENTS` as it is, without --headless or --data-dir: stdout and stderr
    // are kept in `scratch` (korvane-stdout.txt, korvane-stderr.txt, which errPath() names).
    static Result RunAsIs(const TempDir& scratch, const std::string& environment, const std::string& arguments);
    static std::string errPath(const TempDir& scratch);
    // Run without --headless, on SDL's offscreen video driver, on SDL's offscreen video driver: a window that draws but that no
    // one sees, as on a machine without a display.
    static Result RunWithOffscreenWindow(const TempDir& dataDir, const std::string& arguments);

private:
    static Result RunCommand(const TempDir& dataDir, const std::string& environment, const std::string& arguments,
                             const std::string& stdoutTarget);
};

}  // namespace korvane::test
