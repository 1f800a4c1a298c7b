// Whole plays of small sheets on the headless backend, with scripted touches and the scripted clock.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "engine/backends/headless/InputScript.h"
#include "engine/core/DebugCapture.h"
#include "game/playfield/GMXNotes.h"
#include "game/session/FeverGauge.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

using Eval = Note::Eval;

// Eight taps, one every half second from 2 s, over several cells.
std::vector<Note> EightTaps() {
    std::vector<Note> taps;
    for (int i = 0; i < 8; ++i) taps.push_back(PlayfieldHarness::Tap(2000 + 500 * i, i % 4, (i / 4) % 3));
    return PlayfieldHarness::Sheet(taps, 8000);
}

TEST(PlayfieldTest, AutoPlayJudgesEveryNotePerfectAndScoresNothing) {
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "direct tap" : "tap anywhere");
        PlaySettings settings;
        settings.autoPlay = true;
        settings.directTap = direct;
        PlayfieldHarness play(settings);
        play.Start(EightTaps());
        play.RunUntilSec(7);
        EXPECT_EQ(play.points().Get(Eval::Perfect), 8);
        EXPECT_EQ(play.points().GetNotesTotal(), 8);
        EXPECT_EQ(play.points().maxCombo, 8);
        EXPECT_EQ(play.points().score, 0);
    }
}

TEST(PlayfieldTest, PressOffsetsGiveTheWindowsEvaluations) {
    // One note at 1000 ms; the press lands `offset` seconds from it in a frame of `step` seconds.
    struct Case {
        double step;
        float offset;
        Eval expected;
    };
    const Case cases[] = {
        {1.0 / 60, 0.0f, Eval::Perfect},       // x = -1/120
        {1.0 / 60, -0.15f, Eval::Good},        // x = -0.158
        {1.0 / 60, 0.05f, Eval::Great},        // x = 0.042
        {1.0 / 60, -0.0333333f, Eval::Great},  // x = -0.042
        {1.0 / 60, 0.15f, Eval::Good},         // late, judged before the automatic miss
        {1.0 / 30, -0.16f, Eval::Miss},        // accepted (d >= -1/6) but x = -0.177
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " offset " << c.offset);
        PlayfieldHarness play(PlaySettings{}, c.step);
        const float pressSec = 1.0f + c.offset;
        // Start the clock so that a whole number of frames reaches the press time.
        const int frames = 30;
        play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 1, 1)}, 4000),
                   pressSec - static_cast<float>(frames * c.step));
        play.TapAtSec(pressSec, PlayfieldHarness::ScreenCentre());
        play.RunUntilSec(2);
        EXPECT_EQ(play.points().Get(c.expected), 1);
        EXPECT_EQ(play.points().GetNotesTotal(), 1);
        // The press is kept with the judged x, also when it was judged a miss inside the window.
        ASSERT_EQ(play.points().pressOffsets.size(), 1u);
        EXPECT_NEAR(play.points().pressOffsets[0].sec, c.offset - c.step / 2, 1e-4);
        EXPECT_EQ(play.points().pressOffsets[0].eval, c.expected);
    }
}

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KORVANE_FIXTURES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PlayfieldTest, AReplayedInputScriptGivesTheSameResultEveryTime) {
    // Presses on time, 0.15 s early, 0.05 s late, none, 0.1 s early and two frames late.
    std::string error;
    const auto script = InputScript::Load(std::string(KORVANE_FIXTURES_DIR) + "/play_six_taps_input.txt", &error);
    ASSERT_TRUE(script) << error;
    for (int run = 0; run < 2; ++run) {
        PlayfieldHarness play(PlaySettings{});
        play.app().backend().SetScript(*script);
        play.Start(ReadFixture("play_six_taps.txt"));
        play.RunUntilSec(4.6f);
        EXPECT_EQ(play.points().Get(Eval::Perfect), 2);
        EXPECT_EQ(play.points().Get(Eval::Great), 1);
        EXPECT_EQ(play.points().Get(Eval::Good), 2);
        EXPECT_EQ(play.points().Get(Eval::Miss), 1);
        EXPECT_EQ(play.points().maxCombo, 3);
        EXPECT_EQ(play.points().score, 36 * 2 + 24 + 12 * 2);  // Normal, anywhere: rate 1.2
        EXPECT_EQ(play.finishCount, 1);
    }
}

TEST(PlayfieldTest, ScriptedPlaysKeepTheOffsetOfEveryJudgedPressInOrder) {
    // On the scripted clock a script's touch reaches the notes in the frame that reaches its time and
    // counts from the middle of that frame: x = its offset - 1/120 at 60 frames per second.
    constexpr float late = -1.0f / 120;
    struct Press {
        float sec;
        Eval eval;
    };
    struct Case {
        const char* name;
        const char* sheet;
        const char* input;  // none: nobody touches
        bool autoPlay;
        std::vector<Press> presses;
        int evaluations;
    };
    const Case cases[] = {
        // On time, 0.05 s early, 0.15 s early, nothing (an automatic miss), on time twice.
        {"taps",
         "replay_taps.sheet.txt",
         "replay_taps.input.txt",
         false,
         {{late, Eval::Perfect},
          {-0.05f + late, Eval::Great},
          {-0.15f + late, Eval::Good},
          {late, Eval::Perfect},
          {late, Eval::Perfect}},
         6},
        // A tap on time, a trace's first press on time, a tap 0.05 s late, a trace's first press
        // 0.05 s early, a trace's first press on time, nothing for the last tap.
        {"traces",
         "play_three_traces.txt",
         "play_three_traces_anywhere_input.txt",
         false,
         {{late, Eval::Perfect},
          {late, Eval::Perfect},
          {0.05f + late, Eval::Great},
          {-0.05f + late, Eval::Great},
          {late, Eval::Perfect}},
         6},
        {"nobody touches", "replay_taps.sheet.txt", nullptr, false, {}, 6},
        {"auto play", "replay_taps.sheet.txt", nullptr, true, {}, 6},
        {"auto play of traces", "play_three_traces.txt", nullptr, true, {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaySettings settings;
        settings.autoPlay = c.autoPlay;
        PlayfieldHarness play(settings);
        if (c.input) {
            std::string error;
            const auto script = InputScript::Load(std::string(KORVANE_FIXTURES_DIR) + "/" + c.input, &error);
            ASSERT_TRUE(script) << error;
            play.app().backend().SetScript(*script);
        }
        play.Start(ReadFixture(c.sheet));
        play.RunUntilSec(10.5f);
        EXPECT_EQ(play.points().GetNotesTotal(), c.evaluations);
        const auto& offsets = play.points().pressOffsets;
        ASSERT_EQ(offsets.size(), c.presses.size());
        for (size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_NEAR(offsets[i].sec, c.presses[i].sec, 1e-4) << "press " << i;
            EXPECT_EQ(offsets[i].eval, c.presses[i].eval) << "press " << i;
        }
    }
}

TEST(PlayfieldTest, AnUnpressedNoteIsOneMissOnceItsWindowHasPassed) {
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 2, 0)}, 4000));
    play.RunUntilSec(1.15f);
    EXPECT_EQ(play.points().GetNotesTotal(), 0);
    play.RunUntilSec(1.2f);
    EXPECT_EQ(play.points().Get(Eval::Miss), 1);
    play.RunUntilSec(3);
    EXPECT_EQ(play.points().GetNotesTotal(), 1);
}

TEST(PlayfieldTest, AnywhereJudgesOneNotePerFrameAndEachNeedsItsOwnPress) {
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 0, 0), PlayfieldHarness::Tap(1000, 3, 2)}, 4000));
    play.TapAtSec(1.0f, PlayfieldHarness::ScreenCentre());
    EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
    // The same finger still down is no new press; the second note waits for its own.
    play.RunFrames(3);
    EXPECT_EQ(play.points().GetNotesTotal(), 1);
    play.TapNextFrame(PlayfieldHarness::ScreenCentre(), 1);
    EXPECT_EQ(play.points().Get(Eval::Great), 1);
}

TEST(PlayfieldTest, DirectTapGivesAPressToTheEarlierNote) {
    PlaySettings settings;
    settings.directTap = true;
    PlayfieldHarness play(settings);
    // Two neighbouring cells of the Square; their notes are both in the window at 1.0 s.
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 1, 0), PlayfieldHarness::Tap(1050, 2, 0)}, 4000));
    play.RunUntilSec(0.9f);
    const Vector2 earlier = play.CellOnScreen(1, 0);
    const Vector2 later = play.CellOnScreen(2, 0);
    // Nearer to the later note's cell, yet within reach of both.
    const Vector2 press = earlier + (later - earlier) * 0.6f;
    ASSERT_LT(Vector2::Distance(press, earlier), play.notes().screenTouchableRadius);
    play.TapAtSec(1.0f, press);
    EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
    EXPECT_EQ(play.points().GetNotesTotal(), 1);
    // The later note got nothing and is missed once its window has passed.
    play.RunUntilSec(1.3f);
    EXPECT_EQ(play.points().Get(Eval::Miss), 1);
}

TEST(PlayfieldTest, DirectTapIgnoresPressesAwayFromTheCells) {
    PlaySettings settings;
    settings.directTap = true;
    PlayfieldHarness play(settings);
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 0, 0)}, 4000));
    play.RunUntilSec(0.9f);
    const Vector2 far = play.CellOnScreen(3, 2);
    play.TapAtSec(1.0f, far);
    EXPECT_EQ(play.points().GetNotesTotal(), 0);
    play.TapAtSec(1.05f, play.CellOnScreen(0, 0), 1);
    EXPECT_EQ(play.points().Get(Eval::Great), 1);
}

TEST(PlayfieldTest, MissesAtNormalEndTheGameWhenTheRingFallsToThree) {
    // Ten Great after Init sum to 20; each miss takes 2, so the ninth brings the sum to 2.
    std::vector<Note> taps;
    for (int i = 0; i < 14; ++i) taps.push_back(PlayfieldHarness::Tap(1000 + 300 * i, i % 4, 0));
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet(taps, 8000));
    play.RunUntilSec(6.5f);
    EXPECT_EQ(play.points().Get(Eval::Miss), 14);
    EXPECT_EQ(play.gameOverCount, 1);
    EXPECT_EQ(play.missesAtGameOver, 9);
}

TEST(PlayfieldTest, TerminateFinishesOnceAtItsTimeOnTheVideo) {
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 0, 0)}, 3000));
    play.RunUntilSec(2.95f);
    EXPECT_EQ(play.finishCount, 0);
    play.RunUntilSec(3.05f);
    EXPECT_EQ(play.finishCount, 1);
    play.RunFrames(30);
    EXPECT_EQ(play.finishCount, 1);
    EXPECT_EQ(play.notes().notesIndex, 1);  // stays on the Terminate
}

TEST(PlayfieldTest, TerminateFinishesNearTheEndOfTheVideo) {
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 0, 0)}, 100000), 0, 5.0f);
    play.RunUntilSec(4.65f);
    EXPECT_EQ(play.finishCount, 0);
    play.RunUntilSec(4.72f);
    EXPECT_EQ(play.finishCount, 1);
    play.RunFrames(30);
    EXPECT_EQ(play.finishCount, 1);
}

TEST(PlayfieldTest, NotesAreCreatedOneAndAHalfSecondsAhead) {
    PlayfieldHarness play(PlaySettings{});
    // 2000 ms is exactly 2.0 in single precision: 1.5 s ahead of a clock held at 0.5 s.
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(2000, 1, 0), PlayfieldHarness::Tap(2001, 0, 0)}, 5000),
               0.5f);
    play.clock().SetPause(true);
    play.RunFrames(3);
    // The second entry lies 1.5 s and 1 ms ahead.
    EXPECT_EQ(play.notes().notesIndex, 1);
    play.clock().Seek(0.002f);
    play.RunFrames(1);
    EXPECT_EQ(play.notes().notesIndex, 2);
}

TEST(PlayfieldTest, EntriesAtOrAboveTheLimiterAreSkipped) {
    PlaySettings settings;
    settings.level = Game::Level::Easy;  // limiter 3
    settings.autoPlay = true;
    PlayfieldHarness play(settings);
    std::vector<Note> taps;
    for (int lvl = 0; lvl < 6; ++lvl) taps.push_back(PlayfieldHarness::Tap(1000 + 200 * lvl, 1, 1, lvl));
    play.Start(PlayfieldHarness::Sheet(taps, 5000));
    play.RunUntilSec(3);
    EXPECT_EQ(play.points().GetNotesTotal(), 3);
}

TEST(PlayfieldTest, UnplayableEntriesAreLoggedAndSkipped) {
    PlaySettings settings;
    settings.autoPlay = true;
    settings.mode = Game::Mode::UGCBeat;
    PlayfieldHarness play(settings);
    using T = Note::Type;
    DebugCapture log;
    play.Start(PlayfieldHarness::Sheet(
        {
            PlayfieldHarness::Entry(T::Grid, 0, 2, 0, 0, 1000),  // leading: taken by the grid driver
            PlayfieldHarness::Tap(1000, 0, 0),
            PlayfieldHarness::Entry(T::Long, 1100, 1, 0),
            PlayfieldHarness::Entry(T::Grid, 1200, 3),  // among the playable entries
            PlayfieldHarness::Tap(1300, 7, 1),          // no such cell
            PlayfieldHarness::Tap(1350, 3, 2),
            PlayfieldHarness::Entry(T::Trace, 1400, 1, 1, 0, 0),  // a run of no entries
            PlayfieldHarness::Entry(T::Trace, 1500, 1, 1, 0, 3),  // runs over the Terminate
            PlayfieldHarness::Entry(T::Trace, 1600, 2, 1, 0, 0),
        },
        2000));
    play.RunUntilSec(2.5f);
    EXPECT_EQ(play.points().Get(Eval::Perfect), 2);
    EXPECT_EQ(play.finishCount, 1);
    EXPECT_TRUE(log.Contains("The note type Long is not supported in GMXLong"));
    EXPECT_TRUE(log.Contains("note type Grid"));
    EXPECT_TRUE(log.Contains("note cell (7, 1)"));
    EXPECT_EQ(log.Count("Trace count 0"), 2);
    EXPECT_TRUE(log.Contains("Trace count 3 runs past its Trace entries"));
}

// A downloaded sheet can hold any count in a trace head; one that no sheet could hold is skipped
// like any run that does not fit, and the play goes on (the sheet stays stored, so a crash here
// would come back on every later play).
TEST(PlayfieldTest, ATraceCountBeyondAnySheetIsSkippedAndThePlayGoesOn) {
    for (const char* count : {"2147483647", "2147483646", "8191", "-1", "-2147483648"}) {
        SCOPED_TRACE(count);
        PlaySettings settings;
        settings.autoPlay = true;
        PlayfieldHarness play(settings);
        DebugCapture log;
        play.Start(std::string("2,1500,1,2,3,0,  4,3000,0,0,0,") + count + ",  4,3100,1,1,0,0,  1,20000,0,0,0,0,  ");
        play.RunUntilSec(20.5f);
        EXPECT_EQ(play.finishCount, 1);
        EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
        EXPECT_EQ(play.points().GetNotesTotal(), 1);
        EXPECT_TRUE(log.Contains(std::string("Trace count ") + count + " runs past its Trace entries"));
        EXPECT_EQ(log.Count("Trace count 0"), 1) << "the next entry is still looked at";
    }
}

// Times anywhere in the int range: a trace's period and the serial-triple test of Crazy compare
// them without overflow (the sanitized build stops at an overflow). Scheduling then waits at the
// entry whose time is far ahead, as it waits at any entry that is not due.
TEST(PlayfieldTest, TimesAtTheEndsOfTheIntRangeAreComparedWithoutOverflow) {
    constexpr int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    using T = Note::Type;
    PlaySettings settings;
    settings.autoPlay = true;
    settings.level = Game::Level::Crazy;
    PlayfieldHarness play(settings);
    play.Start(PlayfieldHarness::Sheet(
        {PlayfieldHarness::Entry(T::Trace, lowest, 1, 1, 0, 2), PlayfieldHarness::Entry(T::Trace, highest, 2, 1),
         PlayfieldHarness::Tap(lowest, 0, 0), PlayfieldHarness::Tap(0, 0, 0), PlayfieldHarness::Tap(highest, 0, 0)},
        1000));
    play.RunUntilSec(1.0f);
    EXPECT_EQ(play.notes().notesIndex, 4) << "the trace, then one note for each of the two taps that are due";
}

TEST(PlayfieldTest, AutoPlayPlaysATraceRunAndTheTapAfterItPerfectly) {
    PlaySettings settings;
    settings.autoPlay = true;
    PlayfieldHarness play(settings);
    using T = Note::Type;
    play.Start(PlayfieldHarness::Sheet(
        {PlayfieldHarness::Entry(T::Trace, 1000, 0, 0, 0, 3), PlayfieldHarness::Entry(T::Trace, 1300, 1, 0),
         PlayfieldHarness::Entry(T::Trace, 1600, 2, 0), PlayfieldHarness::Tap(2000, 3, 0)},
        3000));
    play.RunUntilSec(2.5f);
    EXPECT_EQ(play.points().Get(Eval::Perfect), 2);
}

TEST(PlayfieldTest, AnUnfilledEntryHoldsSchedulingUntilItIsWritten) {
    PlaySettings settings;
    settings.autoPlay = true;
    settings.analyzePlay = true;
    PlayfieldHarness play(settings);
    play.Start("");
    auto sheet = std::make_shared<std::vector<Note>>(GameNotes::maxNoteCount);
    play.notes().SetNotes(sheet);
    play.RunUntilSec(1);
    EXPECT_EQ(play.notes().notesIndex, 0);
    (*sheet)[0] = PlayfieldHarness::Tap(2000, 1, 2);
    (*sheet)[1] = PlayfieldHarness::Entry(Note::Type::Terminate, 3000);
    play.RunUntilSec(3.5f);
    EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
    EXPECT_EQ(play.finishCount, 1);
}

TEST(PlayfieldTest, ASheetWithoutRecordsIsAnEmptyPlay) {
    for (std::string_view text : {"", "1,2,3,", "2,1000,x,0,0,0,"}) {
        SCOPED_TRACE(text);
        PlayfieldHarness play(PlaySettings{});
        play.Start(text);
        EXPECT_EQ(play.notes().notes->size(), static_cast<size_t>(GameNotes::maxNoteCount));
        play.RunUntilSec(2);
        EXPECT_EQ(play.notes().notesIndex, 0);
        EXPECT_EQ(play.finishCount, 0);
    }
}

TEST(PlayfieldTest, ASheetLongerThanTheCapacityEndsAfterItsFirst8191Entries) {
    std::vector<Note> sheet;
    for (int i = 0; i < 9000; ++i) sheet.push_back(PlayfieldHarness::Tap(1000 + i, i % 4, 0, 99));  // all skipped
    sheet.push_back(PlayfieldHarness::Entry(Note::Type::Terminate, 20000));
    PlayfieldHarness play(PlaySettings{});
    play.Start(sheet);
    ASSERT_EQ(play.notes().notes->size(), static_cast<size_t>(GameNotes::maxNoteCount));
    const Note& end = play.notes().notes->back();
    EXPECT_EQ(end.type, Note::Type::Terminate);
    EXPECT_EQ(end.msec, 1000 + 8190);
    // Skipping one entry per frame, scheduling reaches the cut-off end.
    play.notes().notesIndex = GameNotes::maxNoteCount - 20;
    play.RunUntilSec(9.3f);
    EXPECT_EQ(play.notes().notesIndex, GameNotes::maxNoteCount - 1);
    EXPECT_EQ(play.finishCount, 1);
}

// The generator's array is longer than the capacity; a sheet that fills it ends with the generator's
// own Terminate in the last entry, a second after the last note, and the play ends there.
TEST(PlayfieldTest, AGeneratedSheetEndsAtItsOwnTerminateInTheLastEntry) {
    PlaySettings settings;
    settings.analyzePlay = true;
    PlayfieldHarness play(settings);
    play.Start("");
    auto sheet = std::make_shared<std::vector<Note>>(3 * GameNotes::maxNoteCount);
    const int last = GameNotes::maxNoteCount - 1;
    for (int i = 0; i < last; ++i) (*sheet)[i] = PlayfieldHarness::Tap(1000 + i, i % 4, 0, 99);  // all skipped
    (*sheet)[last] = PlayfieldHarness::Entry(Note::Type::Terminate, 1000 + (last - 1) + 1000);
    play.notes().SetNotes(sheet);
    play.notes().notesIndex = GameNotes::maxNoteCount - 20;
    play.RunUntilSec(9.3f);
    EXPECT_EQ(play.notes().notesIndex, GameNotes::maxNoteCount - 1);
    EXPECT_EQ(play.finishCount, 0) << "ended at the last note, not at the sheet's Terminate";
    play.RunUntilSec(10.2f);
    EXPECT_EQ(play.finishCount, 1);
}

TEST(PlayfieldTest, ContinueRemovesJudgedNotesAndKeepsWaitingOnes) {
    PlayfieldHarness play(PlaySettings{});
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(1000, 0, 0), PlayfieldHarness::Tap(2000, 1, 0)}, 5000));
    play.RunUntilSec(1.25f);  // the first note is missed and fading; the second waits
    ASSERT_EQ(GameObject::FindGameObjectsWithTag("Note").size(), 2u);
    play.notes().ContinueDestroyEvaluatedNotes();
    play.RunFrames(1);
    const auto left = GameObject::FindGameObjectsWithTag("Note");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0]->GetComponent<GMXNoteTap>()->judged());
}

// Continuing after a game over removes the judged notes and moves the video back 3 s. A note made up
// to 1.5 s ahead then stands more than 2.5 s before its time; it must still come and be judged.
TEST(PlayfieldTest, WaitingNotesSurviveTheRewindOfAContinue) {
    struct Case {
        const char* name;
        std::vector<Note> waiting;
        int slot;
    };
    const Case cases[] = {
        {"a tap", {PlayfieldHarness::Tap(2200, 1, 0)}, 1},
        {"a trace",
         {PlayfieldHarness::Entry(Note::Type::Trace, 2200, 1, 0, 0, 2),
          PlayfieldHarness::Entry(Note::Type::Trace, 2600, 2, 0)},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayfieldHarness play(PlaySettings{});
        std::vector<Note> entries = {PlayfieldHarness::Tap(1000, 0, 0)};
        entries.insert(entries.end(), c.waiting.begin(), c.waiting.end());
        play.Start(PlayfieldHarness::Sheet(entries, 9000));
        play.RunUntilSec(1.25f);  // the first note is missed; the second is made and waits
        ASSERT_EQ(play.points().GetNotesTotal(), 1);
        ASSERT_TRUE(play.notes().noteObjects[size_t(c.slot)]);
        // What the game-over panel's continue does.
        play.notes().ContinueDestroyEvaluatedNotes();
        play.clock().Seek(-3);
        play.RunFrames(2);
        EXPECT_TRUE(play.notes().noteObjects[size_t(c.slot)]);
        play.RunUntilSec(4.0f);
        EXPECT_EQ(play.points().GetNotesTotal(), 2);
        EXPECT_EQ(play.points().Get(Eval::Miss), 2);
    }
}

}  // namespace
}  // namespace korvane::test
