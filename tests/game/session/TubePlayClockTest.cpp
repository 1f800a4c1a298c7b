// The play clock of a real play, read through the video clock.
#include <gtest/gtest.h>

#include <vector>

#include "game/Engine.h"
#include "game/persistence/EJSaveData.h"
#include "game/session/Game.h"
#include "game/session/TubePlayClock.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ScriptedStreamPlayer.h"

namespace korvane::test {
namespace {

TEST(TubePlayClockTest, ReadsTheVideoClockAndItsPlayer) {
    HeadlessApp app;
    EJSaveData::ResetForTests();
    EXPECT_EQ(TubePlayClock(nullptr).AdjustedSec(), 0);
    GameObject* object = GameObject::Create("TubePlayer");
    auto* stream = object->AddComponent<ScriptedStreamPlayer>();
    auto* tube = object->AddComponent<TubePlayer>();
    std::function<void(float)> play;
    tube->seams.loadingPanel.showPlayButtons = [&](std::function<void(float)> onPlay) { play = onPlay; };
    tube->seams.randomFU = [] { return 0.5f; };
    TubePlayClock clock(tube);
    stream->picture->prepared = true;
    stream->picture->len = 95;
    tube->PlayVideo("korvDemo001", false);
    app.RunFrames(8);
    ASSERT_TRUE(play);
    play(1);
    stream->picture->t = 10;
    app.RunFrames(1);
    EXPECT_EQ(clock.AdjustedSec(), tube->adjustedSec);
    EXPECT_NEAR(clock.AdjustedSec(), 10.0f, 1e-4f);
    EXPECT_EQ(clock.VideoTime(), 10);
    EXPECT_EQ(clock.VideoLength(), 95);
    EXPECT_FALSE(clock.IsVideoPaused());
    tube->SetPause(true);
    EXPECT_TRUE(clock.IsVideoPaused());
    // The clock outlives nothing: once the video clock is gone it reads zero.
    Object::Destroy(object);
    app.RunFrames(1);
    EXPECT_EQ(clock.AdjustedSec(), 0);
    EXPECT_EQ(clock.VideoLength(), 0);
    EJSaveData::ResetForTests();
}

// Records the play time every Update sees.
class SecProbe : public Behaviour {
public:
    std::vector<float> seen;
    void Update() override { seen.push_back(Game::Sec()); }
};

// The clock is stepped before every Update, so an object made before the video clock and one made
// after it judge against the same instant: this frame's.
TEST(TubePlayClockTest, EveryUpdateSeesThisFramesTimeWhateverTheCreationOrder) {
    HeadlessApp app;
    EJSaveData::ResetForTests();
    auto* before = GameObject::Create("Before")->AddComponent<SecProbe>();
    GameObject* object = GameObject::Create("TubePlayer");
    auto* stream = object->AddComponent<ScriptedStreamPlayer>();
    auto* tube = object->AddComponent<TubePlayer>();
    std::function<void(float)> play;
    tube->seams.loadingPanel.showPlayButtons = [&](std::function<void(float)> onPlay) { play = onPlay; };
    tube->seams.randomFU = [] { return 0.5f; };
    TubePlayClock clock(tube);
    GameObject::Create("Game")->AddComponent<Game>()->clock = &clock;
    auto* after = GameObject::Create("After")->AddComponent<SecProbe>();
    stream->picture->prepared = true;
    tube->PlayVideo("korvDemo001", false);
    app.RunFrames(8);
    ASSERT_TRUE(play);
    play(1);

    before->seen.clear();
    after->seen.clear();
    std::vector<float> clockAtFrameEnd;
    for (int frame = 1; frame <= 30; ++frame) {
        stream->picture->t = frame / 60.0;
        app.RunFrames(1);
        clockAtFrameEnd.push_back(tube->adjustedSec);
    }
    EXPECT_EQ(before->seen, clockAtFrameEnd);
    EXPECT_EQ(after->seen, clockAtFrameEnd);
    EXPECT_NEAR(clockAtFrameEnd.back(), 0.5f, 1e-4f) << "the clock moved with the video";
    EJSaveData::ResetForTests();
}

}  // namespace
}  // namespace korvane::test
