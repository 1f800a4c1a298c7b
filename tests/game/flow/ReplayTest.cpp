// A recorded play is a replay: the same input script on the same sheet gives the same result, run
// after run, through the command line as a player would use it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/KorvaneCommand.h"

namespace korvane {
namespace {

std::string RunPlay(const test::TempDir& dataDir) {
    const std::string fixtures = KORVANE_FIXTURES_DIR;
    return test::KorvaneCommand::Run(dataDir, "play korvDemo001 --sheet " + fixtures + "/replay_taps.sheet.txt --input " +
                                                  fixtures + "/replay_taps.input.txt")
        .out;
}

TEST(ReplayTest, TheSameScriptOnTheSameSheetGivesTheSameResult) {
    test::TempDir first, second;
    const std::string a = RunPlay(first);
    const std::string b = RunPlay(second);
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
