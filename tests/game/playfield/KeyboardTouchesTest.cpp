// Playing with the keyboard: keys as touches anywhere, and the twelve cell keys in direct-tap mode.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/GMXNoteTrace.h"
#include "game/playfield/KeyboardTouches.h"
#include "game/session/GameBehaviour.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

using Eval = Note::Eval;

void PressKeyAtSec(PlayfieldHarness& play, float sec, KeyCode key) {
    play.RunUntilSec(sec - 1.0f / 60);
    play.app().backend().Key(key, true);
    play.RunFrames(1);
    play.app().backend().Key(key, false);
}

TEST(KeyboardTouchesTest, MapsTheRowsOfKeysToTheRowsOfCells) {
    EXPECT_EQ(KeyboardTouches::CellOfKey(KeyCode::Q), 8);  // top row, row 2
    EXPECT_EQ(KeyboardTouches::CellOfKey(KeyCode::R), 11);
    EXPECT_EQ(KeyboardTouches::CellOfKey(KeyCode::S), 5);  // middle row
    EXPECT_EQ(KeyboardTouches::CellOfKey(KeyCode::Z), 0);  // bottom row, row 0
    EXPECT_EQ(KeyboardTouches::CellOfKey(KeyCode::V), 3);
    EXPECT_EQ(KeyboardTouches::CellOfKey(KeyCode::Space), std::nullopt);
}

TEST(KeyboardTouchesTest, AnyKeyButTheBackKeyIsATouchAnywhere) {
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 0, 0), PlayfieldHarness::Tap(1500, 3, 2)}, 4000));
    PressKeyAtSec(play, 0.95f, KeyCode::Escape);
    PressKeyAtSec(play, 1.0f, KeyCode::Space);
    EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
    // Held down, a key is no new press.
    play.app().backend().Key(KeyCode::L, true);
    play.RunUntilSec(1.45f);
    play.app().backend().Key(KeyCode::L, false);
    play.RunUntilSec(1.5f);
    EXPECT_EQ(play.points().GetNotesTotal(), 1);
    PressKeyAtSec(play, 1.55f, KeyCode::L);
    EXPECT_EQ(play.points().Get(Eval::Great), 1);
}

TEST(KeyboardTouchesTest, ModifiersAndTheFullscreenKeysNeverTouch) {
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1500, 0, 0)}, 4000));
    play.RunUntilSec(0.95f);  // the presses below reach into the note's judging window
    auto touchesWhilePressing = [&](std::initializer_list<KeyCode> keys) {
        for (KeyCode key : keys) {  // one key a frame, held: a chord as fingers make it
            play.app().backend().Key(key, true);
            play.RunFrames(1);
        }
        const int seen = Input::touchCount();
        for (KeyCode key : keys) play.app().backend().Key(key, false);
        play.RunFrames(2);
        return seen;
    };
    for (KeyCode key : {KeyCode::LeftShift, KeyCode::RightShift, KeyCode::LeftControl, KeyCode::RightControl,
                        KeyCode::LeftAlt, KeyCode::RightAlt, KeyCode::F11}) {
        SCOPED_TRACE(int(key));
        EXPECT_EQ(touchesWhilePressing({key}), 0);
    }
    EXPECT_EQ(touchesWhilePressing({KeyCode::LeftAlt, KeyCode::Return}), 0);
    EXPECT_EQ(touchesWhilePressing({KeyCode::RightAlt, KeyCode::Return}), 0);
    EXPECT_EQ(play.points().GetNotesTotal(), 0);
    // Enter alone is a touch like any key.
    PressKeyAtSec(play, 1.5f, KeyCode::Return);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
}

TEST(KeyboardTouchesTest, DirectTapKeysPressTheirCells) {
    PlaySettings settings;
    settings.directTap = true;
    PlayfieldHarness play(settings);
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 1, 2), PlayfieldHarness::Tap(1500, 3, 0)}, 4000));
    PressKeyAtSec(play, 1.0f, KeyCode::E);  // the cell beside the note's
    EXPECT_EQ(play.points().GetNotesTotal(), 0);
    PressKeyAtSec(play, 1.05f, KeyCode::W);
    EXPECT_EQ(play.points().Get(Eval::Great), 1);
    PressKeyAtSec(play, 1.5f, KeyCode::V);
    EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
}

void KeyAtSec(PlayfieldHarness& play, float sec, KeyCode key, bool down) {
    play.RunUntilSec(sec - 1.0f / 60);
    play.app().backend().Key(key, down);
    play.RunFrames(1);
}

using KeyChange = std::pair<float, std::pair<KeyCode, bool>>;  // at a time, a key goes down or up

// Plays one trace by pressing its first key on time and then the changes; the trace must be held
// in every frame until it is judged, and be judged Perfect.
void FollowTraceWithKeys(const PlaySettings& settings, const std::vector<Note>& trace, KeyCode first,
                         const std::vector<KeyChange>& changes) {
    PlayfieldHarness play(settings);
    play.Start(PlayfieldHarness::Sheet(trace, 4000));
    KeyAtSec(play, static_cast<float>(trace[0].msec) / 1000.0f, first, true);
    Ref<GMXNoteTrace> note(dynamic_cast<GMXNoteTrace*>(play.notes().noteObjects[0].get()));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->pressEval, Eval::Perfect);
    for (const auto& [sec, key] : changes) {
        while (Game::Sec() < sec - 1.5f / 60 && !note->judged()) {
            play.RunFrames(1);
            EXPECT_TRUE(note->judged() || note->isTouching) << "let go at " << Game::Sec();
        }
        KeyAtSec(play, sec, key.first, key.second);
    }
    EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
    EXPECT_EQ(play.points().GetNotesTotal(), 1);
}

TEST(KeyboardTouchesTest, HeldCellKeysFollowATraceFromCellToCell) {
    PlaySettings settings;
    settings.directTap = true;
    using T = Note::Type;
    // Along the bottom row, the keys Z X C; each next key goes down while the last is still held.
    FollowTraceWithKeys(settings,
                        {PlayfieldHarness::Entry(T::Trace, 1000, 0, 0, 0, 3),
                         PlayfieldHarness::Entry(T::Trace, 1400, 1, 0), PlayfieldHarness::Entry(T::Trace, 1800, 2, 0)},
                        KeyCode::Z,
                        {{1.2f, {KeyCode::X, true}},
                         {1.3f, {KeyCode::Z, false}},
                         {1.6f, {KeyCode::C, true}},
                         {1.7f, {KeyCode::X, false}},
                         {1.85f, {KeyCode::C, false}}});
}

TEST(KeyboardTouchesTest, TwoHeldCellKeysHoldTheWayBetweenCellsFarApart) {
    // The first level starts on the circle, whose middle cells are far apart: in the middle of the
    // way from S to D the path is out of reach of either key's cell alone.
    PlaySettings settings;
    settings.directTap = true;
    settings.level = Game::Level::Easy;
    using T = Note::Type;
    FollowTraceWithKeys(
        settings, {PlayfieldHarness::Entry(T::Trace, 1000, 1, 1, 0, 2), PlayfieldHarness::Entry(T::Trace, 1600, 2, 1)},
        KeyCode::S, {{1.1f, {KeyCode::D, true}}, {1.55f, {KeyCode::S, false}}, {1.65f, {KeyCode::D, false}}});
}

TEST(KeyboardTouchesTest, AHeldCellKeyMovesWithItsCell) {
    PlaySettings settings;
    settings.directTap = true;
    PlayfieldHarness play(settings);
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 1, 1)}, 4000));
    play.RunFrames(2);
    play.app().backend().Key(KeyCode::S, true);
    play.RunFrames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);
    CameraUtil::p.x += 1.5f;
    play.RunFrames(2);  // the camera moves in the late phase; the touch follows in the next frame
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].position, play.CellOnScreen(1, 1));
    play.RunFrames(1);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);
    CameraUtil::p.x -= 1.5f;
    play.RunFrames(2);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(Input::touches()[0].position, play.CellOnScreen(1, 1));
}

TEST(KeyboardTouchesTest, KeysNeitherTouchWhilePausedNorPressButtons) {
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 0, 0)}, 4000));
    // A button in the middle of the screen, where key touches land.
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* button = GameObject::CreateWith<RectTransform>("btnMiddle", canvas->transform());
    button->transformAs<RectTransform>()->SetSizeDelta({300, 300});
    button->AddComponent<Image>();
    int clicks = 0;
    button->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    GameBehaviour::SetPause(true);
    play.app().backend().Key(KeyCode::Space, true);
    play.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    play.app().backend().Key(KeyCode::Space, false);
    play.RunFrames(1);
    GameBehaviour::SetPause(false);
    PressKeyAtSec(play, 1.0f, KeyCode::Space);
    EXPECT_EQ(Input::touchCount(), 1);
    play.RunFrames(2);
    EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace korvane::test
