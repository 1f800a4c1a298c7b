// Traces on the real play scene: the bundled demo video played headless with a fixture sheet of taps
// and traces, and an input script replayed from launch as `korvane play --headless --input` replays it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/backends/headless/InputScript.h"
#include "engine/core/SceneManager.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/PlayGMXScene.h"
#include "game/scenes/PlayScene.h"
#include "game/session/Game.h"
#include "game/session/LoadingPanel.h"
#include "game/session/ResultPanel.h"
#include "tests/support/HeadlessApp.h"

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
    HeadlessApp app;
    EJSaveData::ResetForTests();
    VideoNotesData record = VideoNotesData::LoadOrNew("korvDemo001");
    record.vid = "korvDemo001";
    record.csvNotes = ReadFixture("play_three_traces.txt");
    ASSERT_TRUE(record.Save());
    EJSaveData::SetString(SaveKey::vid, "korvDemo001");
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::AutoGenerate));
    EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(Game::Level::Normal));
    EJSaveData::SetInt(SaveKey::gameDirectTap, replay.direct ? 1 : 0);

    std::string error;
    auto script = InputScript::Load(std::string(KORVANE_FIXTURES_DIR) + "/" + replay.script, &error);
    ASSERT_TRUE(script) << error;
    app.backend().SetScript(*script);
    // The player presses play as soon as the loading panel offers it, as the play command does.
    EvalLog* log = nullptr;
    app.runtime().AddHook(FramePhase::MainThreadCallbacks, [&] {
        if (LoadingPanel::I && LoadingPanel::I->actionOnPlay) LoadingPanel::I->OnPlay(1.0f);
        if (Game::I && !log) log = GameObject::Create("EvalLog")->AddComponent<EvalLog>();
    });
    PlayScene::Register();
    SceneManager::LoadScene(std::string(PlayGMXScene::sceneName));

    // The script's times are the play clock + 17 frames.
    ASSERT_TRUE(app.RunUntil([] { return Time::realtimeSinceStartup() >= 2.2833f; }, 1000));
    ASSERT_TRUE(Game::I);
    ASSERT_NEAR(Game::Sec(), 2.0f, 0.002f) << "the play no longer starts where the script expects it";

    ASSERT_TRUE(app.RunUntil([] { return ResultPanel::I != nullptr; }, 1200));
    ASSERT_TRUE(log);
    EXPECT_EQ(log->evals, replay.evals);
    EXPECT_EQ(ResultPanel::I->resultPoints.score, replay.score);
    EXPECT_EQ(ResultPanel::I->resultPoints.maxCombo, 5);
    EJSaveData::ResetForTests();
}

// Direct: taps at Normal score 1.6 times their base, traces once. The trace at 5.0 s is held without
// a new press (a Good press, then a full hold: Great); the one at 7.5 s is let go halfway (Great).
// Anywhere: taps at 1.2 times; the trace at 5.0 s is pressed 0.05 s early (a Great press) and held
// to its end (Perfect).
INSTANTIATE_TEST_SUITE_P(
    Replays, TracePlaySceneTest,
    ::testing::Values(Replay{"play_three_traces_direct_input.txt", true,
                             {Eval::Perfect, Eval::Perfect, Eval::Great, Eval::Great, Eval::Great, Eval::Miss},
                             48 + 30 + 32 + 20 + 20},
                      Replay{"play_three_traces_anywhere_input.txt", false,
                             {Eval::Perfect, Eval::Perfect, Eval::Great, Eval::Perfect, Eval::Great, Eval::Miss},
                             36 + 30 + 24 + 30 + 20}),
    [](const ::testing::TestParamInfo<Replay>& info) { return info.param.direct ? "Direct" : "Anywhere"; });

}  // namespace
}  // namespace korvane::test
