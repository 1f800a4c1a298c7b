// Grid-shape moves and camera rolls: generated from the video's hash by level, or taken from the
// sheet's Grid and Camera entries.
#include <gtest/gtest.h>

#include "engine/core/DebugCapture.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/CrazyCam.h"
#include "game/playfield/CrazyGrid.h"
#include "game/sheet/ExMath.h"
#include "tests/game/playfield/NoteLog.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

using GridType = GMXNotes::GridType;

// Runs sheets through the playfield harness and checks the two drivers held by the notes object,
// one moving grid cells between shapes and one rolling the camera. For generated plays, a test
// reads the planned start and end seconds after Start, runs the clock past them, then compares
// cells or roll with the plan. Plays set up by FromTheSheet get their moves from timed entries
// instead.
PlaySettings Generated(Game::Level level, std::string vid = "dQw4w9WgXcQ") {
    PlaySettings s;
    s.level = level;
    s.vid = std::move(vid);
    return s;
}

// Reads the rig's base rotation, so offsets and shake do not enter the result.
float Roll() { return CameraUtil::q.eulerAngles().z; }

// Compares cell i with child i of the shape's base object, so it holds only when every cell has
// arrived; a grid part way through a move matches neither end.
bool CellsAt(GMXNotes& notes, GridType type) {
    for (int i = 0; i < GMXNotes::gmxGridCount; ++i)
        if (!(notes.GMXGrid(i)->position() == notes.GMXGridBase(type)->transform()->GetChild(i)->position()))
            return false;
    return true;
}

TEST(CrazyDriversTest, CrazyChangesShapeAfterThirtyToFortyFiveSeconds) {
    for (const char* vid : {"dQw4w9WgXcQ", "9bZkp7q19f0", "kJQP7kiw5Fk", "0"}) {
        SCOPED_TRACE(vid);
        PlayfieldHarness play(Generated(Game::Level::Crazy, vid), 1.0 / 10);
        play.Start(PlayfieldHarness::Sheet({}, 200000));
        const CrazyGrid& grid = *play.notes().crazyGrid;
        EXPECT_TRUE(CellsAt(play.notes(), GridType::Mtx4x3));
        const float first = grid.sourceSec;
        EXPECT_GE(first, 30);
        EXPECT_LE(first, 45);
        EXPECT_FLOAT_EQ(grid.targetSec, first + 5);
        EXPECT_NE(grid.targetGrid, GridType::Mtx4x3);
        // The driver already counts as active while its move is still at least 30 s away.
        EXPECT_TRUE(grid.IsAct());
        const GridType target = grid.targetGrid;
        // Two tenths past the end of the five-second move leaves room for the frame that lands the
        // cells and plans the next move.
        play.RunUntilSec(first + 5.2f, 100000);
        EXPECT_TRUE(CellsAt(play.notes(), target));
        // The next move starts 30 to 45 s after the end of this one, from its target.
        EXPECT_EQ(grid.sourceGrid, target);
        EXPECT_GE(grid.sourceSec - (first + 5), 30);
        EXPECT_LE(grid.sourceSec - (first + 5), 45);
        EXPECT_NE(grid.targetGrid, target);
    }
}

TEST(CrazyDriversTest, NormalKeepsTheSquareAndNeverRolls) {
    std::vector<Note> taps;
    // Taps are 1.5 s apart, longer than the 1100 ms pause that allows a quick roll at Hard, and
    // run to 59.5 s. Normal must stay still in spite of them.
    for (int i = 0; i < 40; ++i) taps.push_back(PlayfieldHarness::Tap(1000 + 1500 * i, i % 4, i % 3));
    PlayfieldHarness play(Generated(Game::Level::Normal), 1.0 / 10);
    play.Start(PlayfieldHarness::Sheet(taps, 62000), 0, 0, 62);
    EXPECT_TRUE(play.notes().crazyGrid->IsStateNone());
    EXPECT_TRUE(play.notes().crazyCam->IsStateNone());
    for (float sec = 5; sec < 60; sec += 5) {
        play.RunUntilSec(sec, 100000);
        EXPECT_TRUE(CellsAt(play.notes(), GridType::Square)) << sec;
        EXPECT_NEAR(Roll(), 0, 1e-3f) << sec;
    }
}

TEST(CrazyDriversTest, FunnyStartsOnTheCircleAndMovesAtNinetySeconds) {
    PlayfieldHarness play(Generated(Game::Level::Easy), 1.0 / 10);
    play.Start(PlayfieldHarness::Sheet({}, 200000));
    EXPECT_TRUE(CellsAt(play.notes(), GridType::Circle));
    // The start is a fixed second here, not one drawn from a range as at Crazy.
    EXPECT_FLOAT_EQ(play.notes().crazyGrid->sourceSec, 90);
    EXPECT_TRUE(play.notes().crazyCam->IsStateNone());
}

TEST(CrazyDriversTest, HardRollsSlowlyFromTenToTwentySeconds) {
    PlayfieldHarness play(Generated(Game::Level::Hard), 1.0 / 10);
    play.Start(PlayfieldHarness::Sheet({}, 200000));
    EXPECT_TRUE(CellsAt(play.notes(), GridType::Ni));
    const CrazyCam& cam = *play.notes().crazyCam;
    EXPECT_GE(cam.sourceSec, 10);
    EXPECT_LE(cam.sourceSec, 20);
    const float duration = cam.targetSec - cam.sourceSec;
    EXPECT_GE(duration, 3);
    EXPECT_LE(duration, 6);
    EXPECT_LE(std::abs(cam.targetDZ), 45);
    const float end = cam.targetSec;
    const float delta = cam.targetDZ;
    play.RunUntilSec(end + 0.05f, 100000);
    // The difference is wrapped before comparing because one roll can be read as two angles: a
    // delta of -40 may come back as 320, and 320 + 40 = 360 wraps to 0.
    EXPECT_NEAR(ExMath::GetDeltaDegree(Roll() - delta, -180, 180), 0, 0.01f);
}

// Copies the plan out of the camera driver, since the harness that owns the play ends with
// RollAfterPause.
struct Screw {
    bool planned;
    float sourceSec, targetSec;
};

// A generated play at Hard whose progress passes one half at 10 s; entries at 11 s and 12 s, then
// one after a pause of `pauseMs`.
Screw RollAfterPause(int pauseMs) {
    // Both calls use the same level and default vid, so the pause is all that differs between
    // them.
    PlayfieldHarness play(Generated(Game::Level::Hard), 1.0 / 60);
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(11000, 0, 0), PlayfieldHarness::Tap(12000, 1, 0),
                                        PlayfieldHarness::Tap(12000 + pauseMs, 2, 0)},
                                       30000),
               10.5f, 0, 20);
    // Stops just after the entry at 12 s has passed and before a quick roll could begin at 12.2 s,
    // so the plan is read while still pending.
    play.RunUntilSec(12.1f);
    const CrazyCam& cam = *play.notes().crazyCam;
    // A quick roll is told apart by its length of exactly half a second; slow ones at this level
    // last 3 to 6 s.
    return {cam.targetSec - cam.sourceSec == 0.5f, cam.sourceSec, cam.targetSec};
}

TEST(CrazyDriversTest, AQuickRollNeedsAPauseOf1100MsInTheSecondHalf) {
    const Screw screw = RollAfterPause(1100);
    EXPECT_TRUE(screw.planned);
    // The roll waits 0.2 s after the entry before the pause, so it runs from 12.2 to 12.7 s and is
    // over before the next entry at 13.1 s.
    EXPECT_FLOAT_EQ(screw.sourceSec, ExMath::MsToSec(12000) + 0.2f);
    EXPECT_FALSE(RollAfterPause(1099).planned);
}

TEST(CrazyDriversTest, NoQuickRollInTheFirstHalf) {
    PlayfieldHarness play(Generated(Game::Level::Crazy), 1.0 / 60);
    // The 3000 ms gap would be long enough for a quick roll, but half of this 60 s play is reached
    // only at 30 s. Position in the play is therefore the one thing that rules it out.
    play.Start(PlayfieldHarness::Sheet({PlayfieldHarness::Tap(2000, 0, 0), PlayfieldHarness::Tap(5000, 1, 0)}, 60000),
               1.5f, 0, 60);
    play.RunUntilSec(2.2f);
    const CrazyCam& cam = *play.notes().crazyCam;
    // A length of 3 s or more shows the plan is still a slow roll.
    EXPECT_GE(cam.targetSec - cam.sourceSec, 3);
}

PlaySettings FromTheSheet() {
    PlaySettings s;
    s.mode = Game::Mode::UGCBeat;
    return s;
}

TEST(CrazyDriversTest, SheetGridEntriesMoveTheCells) {
    using T = Note::Type;
    PlayfieldHarness play(FromTheSheet());
    // Capturing begins before Start, so the message about the unknown shape is caught whether it
    // comes at loading or during play.
    DebugCapture log;
    // Grid entries carry the time, the shape's number and, last, the length in ms: 2 is Circle and
    // 6 is Ni. The camera entry carries the starting roll, the change and the length in the same
    // way.
    play.Start(PlayfieldHarness::Sheet(
        {PlayfieldHarness::Entry(T::Grid, 1000, 2, 0, 0, 0), PlayfieldHarness::Entry(T::Grid, 2000, 42, 0, 0, 500),
         PlayfieldHarness::Entry(T::Grid, 3000, 6, 0, 0, 1000),
         PlayfieldHarness::Entry(T::Camera, 5000, 30, 60, 0, 2000), PlayfieldHarness::Tap(8000, 0, 0)},
        9000));
    GMXNotes& notes = play.notes();
    CrazyGrid& grid = *notes.crazyGrid;
    // The entry with shape 42 is counted too: it stays in the list and is passed over only when
    // its turn comes.
    EXPECT_EQ(grid.gridNotes.size(), 3u);
    EXPECT_EQ(notes.crazyCam->camNotes.size(), 1u);
    EXPECT_TRUE(CellsAt(notes, GridType::Square));
    EXPECT_FALSE(grid.IsAct());
    // A move of no length switches at once (in the frame after it started).
    play.RunUntilSec(1.02f);
    EXPECT_TRUE(CellsAt(notes, GridType::Circle));
    // A shape that does not exist is skipped.
    play.RunUntilSec(2.5f);
    EXPECT_TRUE(CellsAt(notes, GridType::Circle));
    EXPECT_TRUE(log.Contains("grid type 42"));
    // Half way through a move of a second, eased: half way between the shapes.
    play.RunUntilSec(3.02f);
    EXPECT_TRUE(grid.IsAct());
    while (Game::Sec() < 3.5f - 0.0001f) play.RunFrames(1);
    const Vector3 from = notes.GMXGridBase(GridType::Circle)->transform()->GetChild(5)->position();
    const Vector3 to = notes.GMXGridBase(GridType::Ni)->transform()->GetChild(5)->position();
    // The loop above ends on the first frame at about 3.5 s, not exactly on it, so the expected
    // fraction is worked out from the actual clock.
    const float h = ExMath::Hermite01((Game::Sec() - ExMath::MsToSec(3000)) / ExMath::MsToSec(1000));
    EXPECT_NEAR(Vector3::Distance(notes.GMXGrid(5)->position(), from + (to - from) * h), 0, 1e-3f);
    play.RunUntilSec(4.1f);
    EXPECT_TRUE(CellsAt(notes, GridType::Ni));
    EXPECT_FALSE(grid.IsAct());
    // The camera holds roll 0 until its entry, then rolls from 30 by 60 over 2 s.
    EXPECT_NEAR(Roll(), 0, 1e-3f);
    play.RunUntilSec(5.0f);
    // The frame reached may lie slightly past 5 s, with the roll already under way, hence the
    // wider tolerance than at the end.
    EXPECT_NEAR(Roll(), 30, 0.2f);
    play.RunUntilSec(7.1f);
    // The end is the starting roll plus the change, 30 + 60, reached at 7 s and held.
    EXPECT_NEAR(Roll(), 90, 0.01f);
}

TEST(CrazyDriversTest, TheRecorderAppendsMovesInSheetForm) {
    PlayfieldHarness play(FromTheSheet());
    play.Start(PlayfieldHarness::Sheet({}, 9000));
    play.notes().crazyGrid->AppendNote(12.3456f, GridType::Smile, 1.5f);
    play.notes().crazyCam->AppendNote(2.0f, 15, -40, 0.75f);
    const Note& g = play.notes().crazyGrid->gridNotes.back();
    // Seconds become whole milliseconds by cutting off the fraction: 12.3456 s gives 12345, where
    // rounding would give 12346.
    EXPECT_EQ(g, PlayfieldHarness::Entry(Note::Type::Grid, 12345, static_cast<int>(GridType::Smile), 0, 0, 1500));
    const Note& c = play.notes().crazyCam->camNotes.back();
    // Starting roll and change go into the same two places that a sheet's Camera entry uses, so a
    // recorded move has the form the driver reads.
    EXPECT_EQ(c, PlayfieldHarness::Entry(Note::Type::Camera, 2000, 15, -40, 0, 750));
}

}  // namespace
}  // namespace korvane::test
