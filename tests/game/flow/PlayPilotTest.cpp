// The pilot of a headless play on the real play scene: a play whose game overs are continued late gets
// the time those game overs took, and still ends at its result instead of on the run's time limit.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Time.h"
#include "game/session/Game.h"
#include "game/session/GameOverPanel.h"
#include "game/session/PlayPilot.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane {
namespace {

TEST(PlayPilotTest, LateContinuesAfterGameOversDoNotCountAsAnOverrun) {
    // Four bursts of nine notes nobody touches, each one a game over; the sheet ends at 58 s of the
    // minute-long demo video.
    std::vector<int> taps;
    for (int burst = 0; burst < 4; ++burst)
        for (int i = 0; i < 9; ++i) taps.push_back(5000 + burst * 10000 + i * 200);
    test::PlaySceneSession::Options options;
    options.sheet = test::PlaySceneSession::TapSheet(taps, 58000);
    test::PlaySceneSession play(options);

    // With a script the pilot waits on the game-over panel; the test itself continues, late.
    PlayPilot pilot({1.0f, &play.app().backend(), engine::InputScript{}});
    std::optional<PlayPilot::Outcome> outcome;
    pilot.onEnd = [&](const PlayPilot::Outcome& o) { outcome = o; };
    pilot.Attach(play.app().runtime());
    play.Load();

    const float continueAfterSec = PlayPilot::gameOverWaitSec - 1;
    // 58 s of play, four game overs of about 20 s each: well past 58 s plus the margin.
    ASSERT_GT(58 + 4 * (continueAfterSec + 6), PlayPilot::RunLimitSec(59.0f, 1.0f, 0));
    float gameOverSince = -1;
    const bool ended = play.RunUntil(
        [&] {
            if (!GameOverPanel::IsOpen()) {
                gameOverSince = -1;
            } else if (gameOverSince < 0) {
                gameOverSince = Time::realtimeSinceStartup();
            } else if (Time::realtimeSinceStartup() - gameOverSince > continueAfterSec) {
                play.driver().Click("bContinue");
                gameOverSince = -1;
            }
            return outcome.has_value();
        },
        60 * 300);
    ASSERT_TRUE(ended);
    EXPECT_EQ(outcome->ending, PlayPilot::Ending::Result) << outcome->reason;
    ASSERT_NE(Game::I, nullptr);
    EXPECT_EQ(Game::I->gameOverCount, 4);
}

}  // namespace
}  // namespace korvane
