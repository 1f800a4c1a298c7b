// A recorded play is a replay: the same input script on the same sheet gives the same result, run
// after run, through the command line as a player would use it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempDir.h"

namespace korvane {
namespace {

std::string RunPlay(const std::string& dataDir) {
    const std::string fixtures = KORVANE_FIXTURES_DIR;
    const std::string command = std::string("SDL_AUDIODRIVER=dummy ") + KORVANE_BUILD_DIR +
                                "/app/korvane --headless --data-dir " + dataDir + " play korvDemo001 --sheet " +
                                fixtures + "/replay_taps.sheet.txt --input " + fixtures +
                                "/replay_taps.input.txt 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
    return output;
}

TEST(ReplayTest, TheSameScriptOnTheSameSheetGivesTheSameResult) {
    test::TempDir first, second;
    const std::string a = RunPlay(first.str());
    const std::string b = RunPlay(second.str());
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);

    const auto result = nlohmann::json::parse(a);
    EXPECT_TRUE(result["finished"].get<bool>());
    // On time three times, 0.05 s early once, 0.15 s early once, one note left alone.
    EXPECT_EQ(result["evals"]["perfect"], 3);
    EXPECT_EQ(result["evals"]["great"], 1);
    EXPECT_EQ(result["evals"]["good"], 1);
    EXPECT_EQ(result["evals"]["miss"], 1);
    EXPECT_EQ(result["score"], 144);  // rate 1.2: 3 x 36 + 24 + 12
    EXPECT_EQ(result["record"]["plays"], 1);
    EXPECT_EQ(result["record"]["bestScore"], result["score"]);
}

}  // namespace
}  // namespace korvane
