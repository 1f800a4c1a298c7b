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
    return test::KorvaneCommand::Run(dataDir, "play korvDemo001 --sheet " + fixtures +
                                                  "/replay_taps.sheet.txt --input " + fixtures +
                                                  "/replay_taps.input.txt")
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

// The timing of a scripted play's presses. A script's touch reaches the notes one frame after its
// time (1/60 s) and is judged from the middle of that frame, so a press on time is 8.33 ms late:
// the taps' presses lie at 8.33, -41.67, -141.67, 8.33 and 8.33 ms; the traces' (a tap, a trace's
// first press, a tap 0.05 s late, a trace's first press 0.05 s early, a trace's first press) at
// 8.33, 8.33, 58.33, -41.67 and 8.33 ms. Notes missed without a press and auto play add none.
TEST(ReplayTest, TheResultEndsWithTheTimingOfThePresses) {
    const std::string fixtures = KORVANE_FIXTURES_DIR;
    const std::string taps = "--sheet " + fixtures + "/replay_taps.sheet.txt";
    struct Case {
        std::string arguments;
        int presses;
        nlohmann::json mean, stdDev, median;
    };
    const Case cases[] = {
        // Mean -158.33 / 5; deviations 40, -10, -110, 40, 40 -> sqrt(17000 / 5) = 58.31.
        {taps + " --input " + fixtures + "/replay_taps.input.txt", 5, -31.7, 58.3, 8.3},
        // Mean 41.67 / 5; deviations 0, 0, 50, -50, 0 -> sqrt(5000 / 5) = 31.62.
        {"--sheet " + fixtures + "/play_three_traces.txt --input " + fixtures + "/play_three_traces_anywhere_input.txt",
         5, 8.3, 31.6, 8.3},
        {taps, 0, nullptr, nullptr, nullptr},
        {taps + " --autoplay", 0, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        test::TempDir dataDir;
        const std::string out = test::KorvaneCommand::Run(dataDir, "play korvDemo001 " + c.arguments).out;
        const auto result = nlohmann::ordered_json::parse(out);
        ASSERT_TRUE(result.is_object() && !result.empty());
        EXPECT_EQ((--result.end()).key(), "timing");  // the last member
        const auto& timing = result["timing"];
        EXPECT_EQ(timing["presses"], c.presses);
        EXPECT_EQ(timing["mean"], c.mean);
        EXPECT_EQ(timing["stdDev"], c.stdDev);
        EXPECT_EQ(timing["median"], c.median);
    }
}

}  // namespace
}  // namespace korvane
