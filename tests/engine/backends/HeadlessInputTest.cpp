/*
 * Exercises scripted input without a window, from replay text to what a game would read. Text is
 * parsed into timed events and frame records, or events are built directly in code or queued on
 * the backend. The app then advances frame by frame, and the results are read from the global
 * Input and Time state. Input has to be queued before the frame that should report it, and that
 * state has to be read before the next frame replaces it.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/InputScript.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using korvane::test::HeadlessApp;

namespace {

TEST(InputScriptTest, ParsesTouchesAndKeysAndNamesTheBadLine) {
    std::string error;
    auto script = InputScript::Parse(
        "# a replay\n"
        "0.5 touch 0 began 100 200\n"
        "\n"
        "0.25 key Q down\n"
        "0.6 touch 0 ended 100.5 200\n",
        &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events.size(), 3u);
    EXPECT_EQ(script->events[0].kind, InputEvent::Kind::Key);  // sorted by time
    EXPECT_EQ(script->events[0].key, KeyCode::Q);
    EXPECT_EQ(script->events[2].position.x, 100.5f);
    // A recorded script reads back exactly, frame times included.
    script->TouchAt(1.0 / 60, 1, TouchPhase::Moved, {1.0f / 3, 2});
    // The touch added at 1/60 s comes before the parsed events at 0.25 s and later. Parse returns
    // events in time order, so this script needs the same order for the index-by-index comparison
    // below.
    script->SortByTime();
    auto again = InputScript::Parse(script->ToText(), &error);
    ASSERT_TRUE(again) << error;
    ASSERT_EQ(again->events.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Equality is exact on purpose: 1.0 / 60 and 1.0f / 3 have no finite decimal form, so
        // ToText must write enough digits to restore the same bits.
        EXPECT_EQ(again->events[i].time, script->events[i].time) << i;
        EXPECT_EQ(again->events[i].position, script->events[i].position) << i;
    }

    // Each entry breaks one rule: a time that is no number, an unknown phase, key or event word, a
    // missing coordinate, a negative time, a trailing word.
    const char* bad[] = {"x touch 0 began 1 1", "1 touch 0 hovering 1 1", "1 key NoSuchKey down", "1 swipe",
                         "1 touch 0 began 1",   "-1 key A down",          "1 key A down extra"};
    for (const char* line : bad) {
        // The valid comment line in front makes the bad line number 2, so comment lines must count
        // in the reported position.
        EXPECT_FALSE(InputScript::Parse(std::string("# ok\n") + line + "\n", &error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(HeadlessInputTest, ScriptedTouchGoesThroughItsPhasesFrameByFrame) {
    HeadlessApp app;
    InputScript script;
    script.TouchAt(1.0 / 60, 3, TouchPhase::Began, {10, 20});
    // Nothing is scripted at 2/60, so the held finger reports Stationary in that frame; the move
    // then gives a delta of 15 - 10 = 5.
    script.TouchAt(3.0 / 60, 3, TouchPhase::Moved, {15, 20});
    script.TouchAt(4.0 / 60, 3, TouchPhase::Ended, {15, 20});
    app.backend().SetScript(script);
    std::vector<TouchPhase> phases;
    std::vector<float> deltas;
    // Seven frames outlast the four-frame touch. Frames without a touch add nothing, so a touch
    // that lingered would lengthen both lists.
    for (int frame = 0; frame < 7; ++frame) {
        app.RunFrames(1);
        for (const Touch& t : Input::touches()) {
            EXPECT_EQ(t.fingerId, 3);
            phases.push_back(t.phase);
            deltas.push_back(t.deltaPosition.x);
        }
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                               TouchPhase::Ended}));
    EXPECT_EQ(deltas, (std::vector<float>{0, 0, 5, 0}));
}

TEST(HeadlessInputTest, ATouchThatBeginsAndEndsInOneFrameEndsInTheNext) {
    HeadlessApp app;
    // Both changes are queued before any frame runs. A touch shows one phase per frame, so the end
    // waits a frame, and mouse button 0 follows the same timing.
    app.backend().Touch(0, TouchPhase::Began, {1, 1});
    app.backend().Touch(0, TouchPhase::Ended, {1, 1});
    app.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    app.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    app.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(HeadlessInputTest, KeysHaveDownHeldAndUpEdges) {
    HeadlessApp app;
    app.backend().Key(KeyCode::Escape, true);
    app.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // With no new event the down edge clears after one frame while the held state stays.
    app.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    app.backend().Key(KeyCode::Escape, false);
    app.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

}  // namespace

namespace {

// Frames recorded in a window: each runs with its own frame time, to the bit, and takes the events
// stamped with its time, both changes of a key pressed and let go between two frames included.
TEST(HeadlessInputTest, AFrameScheduleRunsRecordedFramesWithTheirTimesAndEvents) {
    HeadlessApp app;
    std::string error;
    // Each frame's stamp is the sum of the durations before it: 0, then 0.016, then 0.016 +
    // 0.0213417 = 0.0373417.
    auto script = InputScript::Parse(
        "0 frame 0.016\n"
        "0.016 frame 0.0213417 video 1.5 playing\n"
        "0.016 key A down\n"
        "0.016 key A up\n"
        "0.0373417 frame 0.3 video 1.52 paused\n"
        "0.0373417 focus off\n",
        &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->frames.size(), 3u);
    EXPECT_EQ(script->frames[2].readings.size(), 1u);
    EXPECT_TRUE(script->frames[2].readings[0].paused);
    auto again = InputScript::Parse(script->ToText(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->ToText(), script->ToText());

    app.RunFrames(1);
    const double start = app.backend().RealtimeSeconds();
    // Recorded times start at 0 but the app's clock has already advanced, so they are moved to the
    // next frame's time. This comes before both setters so that the schedule and the events carry
    // the same offset.
    script->Shift(start + app.backend().step());
    app.backend().SetFrameSchedule(script->frames);
    app.backend().SetScript(*script);
    std::vector<float> frameTimes;
    bool keyDownAndUp = false;
    // Three recorded frames and one past the end of the schedule.
    for (int frame = 0; frame < 4; ++frame) {
        app.RunFrames(1);
        frameTimes.push_back(Time::unscaledDeltaTime());
        // Both edges must show in the same frame; the result is accumulated because later frames
        // clear them.
        keyDownAndUp = keyDownAndUp || (Input::GetKeyDown(KeyCode::A) && Input::GetKeyUp(KeyCode::A));
    }
    // The recorded times, then the fixed step again.
    EXPECT_EQ(frameTimes, (std::vector<float>{0.016f, 0.0213417f, 0.3f, static_cast<float>(1.0 / 60)}));
    EXPECT_TRUE(keyDownAndUp);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

}  // namespace
