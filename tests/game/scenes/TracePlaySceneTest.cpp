// Traces on the real play scene: the bundled demo video played headless with a fixture sheet of taps
// and traces, and an input script replayed from the start of the video as `korvane play --input`
// replays it.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

#include "engine/backends/headless/InputScript.h"
#include "game/session/Game.h"
#include "game/session/ResultPanel.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

using Eval = Note::Eval;

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KORVANE_FIXTURES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every evaluation of the play, in the order it was given.
class EvalLog : public Behaviour {
public:
    std::vector<Eval> evals;
    void LateUpdate() override {
        if (!Game::I || !Game::I->resultPoints) return;
        const ResultPoints& points = *Game::I->resultPoints;
        for (int e = 0; e < static_cast<int>(Eval::Total); ++e) {
            const Eval eval = static_cast<Eval>(e);
            for (int n = seen_[static_cast<size_t>(e)]; n < points.Get(eval); ++n) evals.push_back(eval);
            seen_[static_cast<size_t>(e)] = points.Get(eval);
        }
    }

private:
    std::array<int, 4> seen_{};
};

struct Replay {
    const char* script;
    bool direct;
    std::vector<Eval> evals;  // tap 1.0 s, trace 2.0-3.2 s, tap 4.0 s, trace 5.0-6.0 s, trace 7.5-8.5 s, tap 9.5 s
    int score;
};

class TracePlaySceneTest : public ::testing::TestWithParam<Replay> {};

TEST_P(TracePlaySceneTest, TheReplayedTouchesGiveTheTracesTheirResults) {
    const Replay& replay = GetParam();
    PlaySceneSession::Options options;
    options.sheet = ReadFixture("play_three_traces.txt");
    options.directTap = replay.direct;
    PlaySceneSession play(options);
    std::string error;
    auto script = InputScript::Load(std::string(KORVANE_FIXTURES_DIR) + "/" + replay.script, &error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(play.RunUntilSec(0.5f));
    play.Replay(*script);
    auto* log = GameObject::Create("EvalLog")->AddComponent<EvalLog>();
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 12));
    EXPECT_EQ(log->evals, replay.evals);
    EXPECT_EQ(ResultPanel::I->resultPoints.score, replay.score);
    EXPECT_EQ(ResultPanel::I->resultPoints.maxCombo, 5);
}

// Direct: taps at Normal score 1.6 times their base, traces once. The trace at 5.0 s is held without
// a new press (a Good press, then a full hold: Great); the one at 7.5 s is let go halfway (Great).
// Anywhere: taps at 1.2 times; the trace at 5.0 s is pressed 0.05 s early (a Great press) and held
// to its end (Perfect).
INSTANTIATE_TEST_SUITE_P(
    Replays, TracePlaySceneTest,
    ::testing::Values(Replay{"play_three_traces_direct_input.txt",
                             true,
                             {Eval::Perfect, Eval::Perfect, Eval::Great, Eval::Great, Eval::Great, Eval::Miss},
                             48 + 30 + 32 + 20 + 20},
                      Replay{"play_three_traces_anywhere_input.txt",
                             false,
                             {Eval::Perfect, Eval::Perfect, Eval::Great, Eval::Perfect, Eval::Great, Eval::Miss},
                             36 + 30 + 24 + 30 + 20}),
    [](const ::testing::TestParamInfo<Replay>& info) { return info.param.direct ? "Direct" : "Anywhere"; });

}  // namespace
}  // namespace korvane::test
