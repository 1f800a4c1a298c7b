// The recorder on the real recording scene, headless: fingers and keys at the cells' screen
// positions, frame by frame, and the entries the recorder wrote.
#include <gtest/gtest.h>

#include "engine/input/KeyCode.h"
#include "game/editor/EditGMXScene.h"
#include "game/editor/GMXEditCatcher.h"
#include "game/services/SoundManager.h"
#include "tests/game/editor/EditSceneSession.h"

namespace korvane::test {
namespace {

using Type = Note::Type;
// At() stops in the first frame at or past its time, and a press or lift scripted then is seen in the
// frame after: a recorded time lies up to two frames (at 60 fps) past the time asked.
constexpr int frameMs = 34;

// Each test plays the scene forward with At, scripts fingers or keys between the stops, and then
// reads what Recorded returns, the entries below the write cursor. The times within a test must
// rise, because the script follows the running video.
struct Recording : public ::testing::Test {
    // A fatal failure here makes gtest skip the test body, which matters because Cell and Recorded
    // use the editor without a null check.
    void SetUp() override { ASSERT_TRUE(scene.Start(EditGMXScene::sceneName)); }
    // Runs to `sec` of the play clock; the press or lift that follows is seen in the next frame.
    void At(float sec) { ASSERT_TRUE(scene.RunUntilSec(sec)); }
    // gtest builds a new fixture for each test, so exits starts empty. The session's destructor
    // clears the exit hook, which captures the session itself.
    EditSceneSession scene;
};

// Cells count row by row from the bottom left, four to a row: cell 6 is x 2, y 1, and cell 8 is x
// 0, y 2.
void ExpectNote(const Note& n, Type type, int msec, int cell, int meta) {
    EXPECT_EQ(n.type, type);
    // Two frames at 60 fps last 33.3 ms, hence the tolerance of 34.
    EXPECT_NEAR(n.msec, msec, frameMs);
    EXPECT_EQ(n.x, cell % 4);
    EXPECT_EQ(n.y, cell / 4);
    EXPECT_EQ(n.lvl, 0);
    EXPECT_EQ(n.meta, meta);
}

// The lift at 2.1 s writes nothing by itself; the entry appears later but carries the time of the
// press. A press seen as late as 2.033 s is decided at about 2.283 s, so the check at 2.3 s has
// hardly a frame to spare.
TEST_F(Recording, ATouchLiftedWithinAQuarterSecondIsATapRegisteredAQuarterSecondAfterThePress) {
    At(2.0f);
    scene.Down(0, EditSceneSession::Cell(5));
    At(2.1f);
    scene.Up(0, EditSceneSession::Cell(5));
    At(2.2f);
    EXPECT_TRUE(EditSceneSession::Recorded().empty()) << "decided only 0.25 s after the press";
    At(2.3f);
    const auto notes = EditSceneSession::Recorded();
    ASSERT_EQ(notes.size(), 1u);
    ExpectNote(notes[0], Type::Tap, 2000, 5, 0);
}

// The finger is still down when the quarter second ends, but no longer on the cell it began on, so
// it becomes a tap and not a trace. The later move to cell 7 and the lift add nothing.
TEST_F(Recording, ATouchSlidingAwayWithinAQuarterSecondTapsItsFirstCellOnly) {
    At(2.0f);
    scene.Down(0, EditSceneSession::Cell(5));
    At(2.1f);
    scene.Move(0, EditSceneSession::Cell(6));
    At(2.3f);
    scene.Move(0, EditSceneSession::Cell(7));
    At(2.6f);
    scene.Up(0, EditSceneSession::Cell(7));
    At(3.0f);
    const auto notes = EditSceneSession::Recorded();
    ASSERT_EQ(notes.size(), 1u);
    ExpectNote(notes[0], Type::Tap, 2000, 5, 0);
}

// The cursor jumps by the whole block, so Recorded also returns the 30 unused entries, still of
// type None. With just two points, both the head and the end node carry the count 2 in meta.
TEST_F(Recording, ATouchHeldStillIsATraceOfItsHeadAndOneEndNodeInAReservedBlock) {
    At(2.0f);
    scene.Down(0, EditSceneSession::Cell(6));
    At(3.0f);
    scene.Up(0, EditSceneSession::Cell(6));
    At(3.2f);
    const auto notes = EditSceneSession::Recorded();
    ASSERT_EQ(notes.size(), 32u) << "a trace reserves 32 entries";
    ExpectNote(notes[0], Type::Trace, 2000, 6, 2);
    ExpectNote(notes[1], Type::Trace, 3000, 6, 2);
    for (size_t i = 2; i < notes.size(); ++i) EXPECT_EQ(notes[i].type, Type::None) << i;
}

// Entering a cell adds a node with the time of arrival, and the lift adds an end node in the last
// cell. Cells 4, 5 and 6 plus the lift make four points; here only the head carries the count, and
// the other nodes have meta 0.
TEST_F(Recording, ATraceThroughThreeCellsHasFourPoints) {
    At(2.0f);
    scene.Down(0, EditSceneSession::Cell(4));
    At(2.5f);
    scene.Move(0, EditSceneSession::Cell(5));
    At(3.0f);
    scene.Move(0, EditSceneSession::Cell(6));
    At(3.5f);
    scene.Up(0, EditSceneSession::Cell(6));
    At(3.7f);
    const auto notes = EditSceneSession::Recorded();
    ASSERT_EQ(notes.size(), 32u);
    ExpectNote(notes[0], Type::Trace, 2000, 4, 4);
    ExpectNote(notes[1], Type::Trace, 2500, 5, 0);
    ExpectNote(notes[2], Type::Trace, 3000, 6, 0);
    ExpectNote(notes[3], Type::Trace, 3500, 6, 0);
    EXPECT_EQ(notes[4].type, Type::None);
}

// The point lies midway between cell 0 and its diagonal neighbour 5. Where a touch begins decides
// whether it records, so sliding onto a cell later does not start a note.
TEST_F(Recording, ATouchBeginningBetweenCellsRecordsNothingEvenOnACell) {
    const engine::Vector2 between = (EditSceneSession::Cell(0) + EditSceneSession::Cell(5)) * 0.5f;
    At(2.0f);
    scene.Down(0, between);
    At(2.1f);
    scene.Move(0, EditSceneSession::Cell(5));
    At(2.8f);
    scene.Up(0, EditSceneSession::Cell(5));
    At(3.0f);
    EXPECT_TRUE(EditSceneSession::Recorded().empty());
}

TEST_F(Recording, OffTheGridATraceGrowsWhileTheRayHitsTheFloorAndEndsOnAMiss) {
    At(2.0f);
    const engine::Vector2 cell = EditSceneSession::Cell(1);  // bottom row
    const engine::Vector2 onFloor = cell - engine::Vector2(0, 120);
    const engine::Vector2 inTheSky = EditSceneSession::Cell(9) + engine::Vector2(0, 320);
    // These two checks guard the setup: the pixel offsets mean floor and sky only under the
    // scene's present camera and screen size.
    ASSERT_TRUE(EditSceneSession::editor()->RaycastFloor(onFloor)) << "below the grid lies the floor";
    ASSERT_FALSE(EditSceneSession::editor()->RaycastFloor(inTheSky));
    scene.Down(0, cell);
    At(2.5f);
    scene.Move(0, onFloor);
    At(3.0f);
    scene.Move(0, inTheSky);
    At(3.5f);
    scene.Up(0, inTheSky);
    At(3.7f);
    const auto notes = EditSceneSession::Recorded();
    // The end node kept the time of the last frame on the floor; the miss ended the trace at once.
    ExpectNote(notes[0], Type::Trace, 2000, 1, 2);
    // Had the lift ended the trace, the time would be near 3500. The node stays in cell 1 because
    // the floor point belongs to no other cell.
    ExpectNote(notes[1], Type::Trace, 3000, 1, 2);
    EXPECT_EQ(notes[2].type, Type::None);
}

// Notes are counted by finger, so equal cell and time do not merge them.
TEST_F(Recording, TwoFingersOnOneCellInOneFrameMakeTwoNotes) {
    At(2.0f);
    scene.Down(0, EditSceneSession::Cell(2));
    scene.Down(1, EditSceneSession::Cell(2));
    At(2.1f);
    scene.Up(0, EditSceneSession::Cell(2));
    scene.Up(1, EditSceneSession::Cell(2));
    At(2.4f);
    const auto notes = EditSceneSession::Recorded();
    ASSERT_EQ(notes.size(), 2u);
    ExpectNote(notes[0], Type::Tap, 2000, 2, 0);
    ExpectNote(notes[1], Type::Tap, 2000, 2, 0);
}

TEST_F(Recording, CellKeysAreFingersAChordIsTwoNotesOtherKeysRecordNothing) {
    At(2.0f);
    scene.backend().Key(KeyCode::Q, true);  // top row, left: cell 8
    scene.backend().Key(KeyCode::V, true);  // bottom row, right: cell 3
    scene.backend().Key(KeyCode::Space, true);
    At(2.1f);
    scene.backend().Key(KeyCode::Q, false);
    scene.backend().Key(KeyCode::V, false);
    scene.backend().Key(KeyCode::Space, false);
    At(2.4f);
    const auto notes = EditSceneSession::Recorded();
    ASSERT_EQ(notes.size(), 2u);
    ExpectNote(notes[0], Type::Tap, 2000, 8, 0);
    ExpectNote(notes[1], Type::Tap, 2000, 3, 0);
}

// Unlike the chord, S comes half a second after A, when A is already a trace. Releasing A at 2.6 s
// ends nothing, since S has taken the trace over; the result equals a finger sliding through the
// three cells.
TEST_F(Recording, AKeyPressedWhileAnotherKeysTraceIsHeldMovesTheTraceIntoItsCell) {
    At(2.0f);
    scene.backend().Key(KeyCode::A, true);  // cell 4
    At(2.5f);
    scene.backend().Key(KeyCode::S, true);  // cell 5: the trace moves on
    At(2.6f);
    scene.backend().Key(KeyCode::A, false);
    At(3.0f);
    scene.backend().Key(KeyCode::D, true);  // cell 6
    At(3.1f);
    scene.backend().Key(KeyCode::S, false);
    At(3.5f);
    scene.backend().Key(KeyCode::D, false);  // the last key: the trace ends
    At(3.7f);
    const auto notes = EditSceneSession::Recorded();
    ASSERT_EQ(notes.size(), 32u);
    ExpectNote(notes[0], Type::Trace, 2000, 4, 4);
    ExpectNote(notes[1], Type::Trace, 2500, 5, 0);
    ExpectNote(notes[2], Type::Trace, 3000, 6, 0);
    ExpectNote(notes[3], Type::Trace, 3500, 6, 0);
}

// The cursor goes from 1 for the tap to 33 with the trace's block. One undo after the lift takes
// back all 32 entries, the next one the tap.
TEST_F(Recording, UndoTakesBackTheNotesRecordedLastButNotATraceStillDrawn) {
    At(2.0f);
    scene.Down(0, EditSceneSession::Cell(1));
    At(2.1f);
    scene.Up(0, EditSceneSession::Cell(1));
    At(3.0f);
    scene.Down(0, EditSceneSession::Cell(2));
    At(3.5f);
    scene.driver().Click("btnUndoNote", 1);
    EXPECT_EQ(EditSceneSession::editor()->notesIndex, 33) << "the trace under the finger stays";
    scene.Up(0, EditSceneSession::Cell(2));
    At(3.7f);
    scene.backend().Key(KeyCode::LeftControl, true);
    scene.driver().PressKey(KeyCode::Z);
    EXPECT_EQ(EditSceneSession::editor()->notesIndex, 1) << "the ended trace is taken back";
    scene.driver().Click("btnUndoNote", 1);
    scene.backend().Key(KeyCode::LeftControl, false);
    EXPECT_EQ(EditSceneSession::editor()->notesIndex, 0);
    // Read from the array directly, as Recorded stops at the cursor and would not show whether the
    // undone entry was cleared.
    EXPECT_EQ((*EditSceneSession::editor()->notes)[0].type, Type::None);
    At(4.0f);
    scene.Down(0, EditSceneSession::Cell(5));
    At(4.1f);
    scene.Up(0, EditSceneSession::Cell(5));
    At(4.3f);
    const auto notes = EditSceneSession::Recorded();
    ASSERT_EQ(notes.size(), 1u);
    ExpectNote(notes[0], Type::Tap, 4000, 5, 0);
}

TEST_F(Recording, ANearlyFullArrayTakesNoNewTouch) {
    At(2.0f);
    GMXNotesEditor* editor = EditSceneSession::editor();
    // With 33 entries free a trace block and the Terminate still fit; with 32 not.
    for (const int free : {32, 33}) {
        const int cursor = GameNotes::maxNoteCount - free;
        editor->notesIndex = cursor;
        scene.Down(0, EditSceneSession::Cell(3));
        scene.RunFrames(3);
        scene.Up(0, EditSceneSession::Cell(3));
        scene.RunFrames(20);
        // The tap needs one entry, yet room for a whole trace is required at the press, when its
        // kind is still unknown. The 23 frames since the press, about 0.38 s, are enough for the
        // tap to be decided.
        EXPECT_EQ(editor->notesIndex, free == 33 ? cursor + 1 : cursor) << free << " free";
    }
}

TEST_F(Recording, NineTapsAndOneTracePassTheSaveCheckOnlyFromTenSecondsOn) {
    float t = 1.0f;
    for (int i = 0; i < 9; ++i, t += 0.5f) {
        At(t);
        scene.Down(0, EditSceneSession::Cell(i));
        At(t + 0.1f);
        scene.Up(0, EditSceneSession::Cell(i));
    }
    At(t);
    scene.Down(0, EditSceneSession::Cell(11));
    At(t + 0.6f);
    scene.Up(0, EditSceneSession::Cell(11));
    At(9.0f);
    // Ten notes take 41 entries, because the trace counts with its full block.
    EXPECT_EQ(EditSceneSession::editor()->notesIndex, 9 + 32);
    // Before 10 s: the Error sound, the panel stays, nothing is stored.
    scene.driver().Click("btnPause");
    const int errorsBefore = SoundManager::I->soundFrame[static_cast<size_t>(SE::Error)];
    scene.driver().Click("btnSaveExit");
    EXPECT_NE(SoundManager::I->soundFrame[static_cast<size_t>(SE::Error)], errorsBefore) << "the Error sound played";
    EXPECT_TRUE(TestDriver::Find("EditPausePanel")) << "the pause panel stays open";
    EXPECT_FALSE(VideoNotesData::IsThereEditData());
    scene.driver().Click("btnResume10");
    At(10.2f);
    scene.driver().Click("btnPause");
    scene.driver().Click("btnSaveExit");
    // The list holds exactly one exit, so the refused save before 10 s did not leave the scene
    // either.
    EXPECT_EQ(scene.exits, std::vector<Game::Mode>{Game::Mode::Edit});
    EXPECT_TRUE(VideoNotesData::IsThereEditData());
}

}  // namespace
}  // namespace korvane::test
