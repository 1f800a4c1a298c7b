// The session settings and the play's state machine base.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/GameNotes.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

// Checks the video id's hash, the settings that Game reads from the save store, the play time and
// total of a running Game, and the state handling of GameBehaviour. The settings tests write
// through EJSaveData, which is shared by the whole process, so they reset it at both ends. The
// time tests put a Game component in a headless app and give it a stub PlayClock, from which Sec
// and TotalSec take their values. Pause and speed are static as well, so the last test sets them
// when it starts and again when it ends.
TEST(GameTest, HashesTheVideoIdOverItsUtf16CodeUnits) {
    EXPECT_EQ(Game::VidHashKey(""), 0);
    // The code unit of '0' is 48, so one step gives (0 + 48) * 5 + 1 = 241.
    EXPECT_EQ(Game::VidHashKey("0"), 241);
    // (0 + 'a') * 5 + 1 = 486; (486 + 'b') * 5 + 1 = 2921.
    EXPECT_EQ(Game::VidHashKey("ab"), 2921);
    // A character outside the basic plane counts as its two surrogates.
    EXPECT_EQ(Game::VidHashKey("\U0001F600"), ((0xD83D * 5 + 1) + 0xDE00) * 5 + 1);
    // Long ids wrap around in 32 bits and lose the top bit.
    EXPECT_GE(Game::VidHashKey("dQw4w9WgXcQdQw4w9WgXcQdQw4w9WgXcQ"), 0);
}

TEST(GameTest, ReadsTheSessionSettingsWithTheirDefaults) {
    HeadlessApp app;
    EJSaveData::ResetForTests();
    EXPECT_EQ(Game::GetVid(), "");
    EXPECT_EQ(Game::GetVidHashKey(), 241);  // the id "0"
    EXPECT_EQ(Game::GetGameMode(), Game::Mode::None);
    EXPECT_EQ(Game::GetLevel(), Game::Level::Easy);
    EXPECT_EQ(Game::GetUserBeatSpeed(), Game::UserBeatSpeed::s1);
    EXPECT_FALSE(Game::GetDirectTap());
    EXPECT_FALSE(Game::GetAutoPlay());
    EXPECT_EQ(Game::GetPlayGameSceneName(), "PlayGDVScene");

    EJSaveData::SetString(SaveKey::vid, "0");
    // The store holds enumerations as plain integers: mode 5 reads back as EditStep, level 3 as
    // Crazy and beat speed 2 as s2. Renumbering an enumerator would change the meaning of settings
    // already saved.
    EJSaveData::SetInt(SaveKey::gameMode, 5);
    EJSaveData::SetInt(SaveKey::gameLevel, 3);
    EJSaveData::SetInt(SaveKey::gameUserBeatSpeed, 2);
    EJSaveData::SetInt(SaveKey::gameDirectTap, 1);
    EJSaveData::SetInt(SaveKey::autoPlay, 1);
    EJSaveData::SetInt(SaveKey::gameType, 1);
    // A stored "0" gives the same key as having no stored id, so the two cannot be told apart by
    // key.
    EXPECT_EQ(Game::GetVidHashKey(), 241);
    EXPECT_EQ(Game::GetGameMode(), Game::Mode::EditStep);
    EXPECT_EQ(Game::GetLevel(), Game::Level::Crazy);
    EXPECT_EQ(Game::GetUserBeatSpeed(), Game::UserBeatSpeed::s2);
    EXPECT_TRUE(Game::GetDirectTap());
    EXPECT_TRUE(Game::GetAutoPlay());
    EXPECT_EQ(Game::GetPlayGameSceneName(), "PlayGMXScene");
    // Only the game writes the type; anything else plays the grid.
    EJSaveData::SetInt(SaveKey::gameType, 7);
    // An unlisted type leads to the same scene as type 1, not to the one chosen when no type is
    // stored.
    EXPECT_EQ(Game::GetPlayGameSceneName(), "PlayGMXScene");
    EJSaveData::ResetForTests();
}

TEST(GameTest, TheRunningInstanceGivesThePlayTime) {
    HeadlessApp app;
    EXPECT_EQ(Game::Sec(), 0);
    class FixedClock : public PlayClock {
    public:
        // Differs from VideoTime on purpose: Sec must return 12.5, the adjusted time, and not
        // 12.7.
        float AdjustedSec() const override { return 12.5f; }
        float VideoTime() const override { return 12.7f; }
        float VideoLength() const override { return 60; }
        bool IsVideoPaused() const override { return false; }
        bool IsVideoEnded() const override { return false; }
    } clock;
    Game* game = GameObject::Create("Game")->AddComponent<Game>();
    EXPECT_EQ(Game::I, game);
    // A Game without a clock reports 0, the same as no Game at all, so callers can ask for the
    // time before the clock is set.
    EXPECT_EQ(Game::Sec(), 0);
    game->clock = &clock;
    EXPECT_EQ(Game::Sec(), 12.5f);
    Object::Destroy(game->gameObject());
    // The frame lets the destruction finish; only then is the static instance expected to be
    // cleared.
    app.RunFrames(1);
    EXPECT_EQ(Game::I, nullptr);
}

TEST(GameTest, TheProgressTotalFollowsTheVideoOrTheSheetWithin1To1200Seconds) {
    HeadlessApp app;
    EJSaveData::ResetForTests();
    class LengthClock : public PlayClock {
    public:
        float length = 0;
        float AdjustedSec() const override { return 0; }
        float VideoTime() const override { return 0; }
        float VideoLength() const override { return length; }
        bool IsVideoPaused() const override { return false; }
        bool IsVideoEnded() const override { return false; }
    } clock;
    GameObject* object = GameObject::Create("Game");
    Game* game = object->AddComponent<Game>();
    GameNotes* notes = object->AddComponent<GameNotes>();
    game->clock = &clock;
    game->gameNotes = notes;
    // Note times are in milliseconds. The Terminate record at 95500 gives the 95.5 s expected
    // below, while the Tap at 4000 plays no part.
    notes->SetNotes(std::make_shared<std::vector<Note>>(
        std::vector<Note>{{Note::Type::Tap, 4000}, {Note::Type::Terminate, 95500}}));

    struct Case {
        Game::Mode mode;
        float videoLength;
        float total;
    };
    // The mode picks the source: AutoGenerate and Edit use the video's length, UGCBeat and
    // EditPlay the sheet's. A video of 3600 s is cut to 1200 and one of 0 s is raised to 1.
    const Case cases[] = {
        {Game::Mode::AutoGenerate, 213.4f, 213.4f},                                          // the video's length
        {Game::Mode::Edit, 213.4f, 213.4f},         {Game::Mode::AutoGenerate, 3600, 1200},  // at most 20 minutes
        {Game::Mode::AutoGenerate, 0, 1},                                                    // not known yet
        {Game::Mode::UGCBeat, 213.4f, 95.5f},  // the sheet's last record, its Terminate
        {Game::Mode::EditPlay, 213.4f, 95.5f},
    };
    for (const Case& c : cases) {
        EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(c.mode));
        clock.length = c.videoLength;
        EXPECT_FLOAT_EQ(game->TotalSec(), c.total) << static_cast<int>(c.mode) << " " << c.videoLength;
    }
    // The mode is still EditPlay from the last case, so the total comes from the sheet. With no
    // last record to read, it falls to the lower limit of 1.
    notes->SetNotes(std::make_shared<std::vector<Note>>());
    EXPECT_FLOAT_EQ(game->TotalSec(), 1.0f) << "an empty sheet";
    EJSaveData::ResetForTests();
}

class Stepper : public GameBehaviour {
public:
    int a = 0, b = 0, outros = 0;
    void StateA() { ++a; }
    void StateB() { ++b; }
};

TEST(GameBehaviourTest, RunsItsStateEveryFrameUnlessPaused) {
    HeadlessApp app;
    GameBehaviour::SetPause(false, 1);
    auto* s = GameObject::Create("s")->AddComponent<Stepper>();
    EXPECT_TRUE(s->IsStateNone());
    s->SetState([s] { s->StateA(); }, [s] { ++s->outros; });
    // Any value but 0 would do: it lets the next SetState show that it clears the step.
    s->step = 5;
    app.RunFrames(3);
    EXPECT_EQ(s->a, 3);
    GameBehaviour::SetPause(true);
    EXPECT_EQ(Time::timeScale(), 0);
    // Frames still run while paused, but the state is not called, so the count stays at 3.
    app.RunFrames(3);
    EXPECT_EQ(s->a, 3);
    GameBehaviour::SetPause(false);
    EXPECT_EQ(Time::timeScale(), 1);
    // Switching runs the outro once and resets the step.
    s->SetState([s] { s->StateB(); });
    EXPECT_EQ(s->outros, 1);
    EXPECT_EQ(s->step, 0);
    // The state being left was set without an outro, so the count stays at 1: an outro belongs to
    // the state it was given with and is not carried over.
    s->SetState([s] { s->StateB(); });
    EXPECT_EQ(s->outros, 1);
    // SetState does not run the state itself. Two calls followed by two frames give exactly 2.
    app.RunFrames(2);
    EXPECT_EQ(s->b, 2);
    GameBehaviour::SetPause(false, 0.5f);
    EXPECT_EQ(GameBehaviour::speed(), 0.5f);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    // Puts back the normal speed, since the static 0.5 would otherwise carry over into tests that
    // run later in the process.
    GameBehaviour::SetPause(false, 1);
}

}  // namespace
}  // namespace korvane::test
