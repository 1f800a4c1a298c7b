// The recording scene as a player uses it, headless: touches on the cells, clicks on the named
// widgets of its HUD and pause panel, and the edit record it stores.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/ui/Text.h"
#include "game/editor/EditGMXScene.h"
#include "game/editor/GMXEditCatcher.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/CrazyGrid.h"
#include "game/session/GameBehaviour.h"
#include "game/video/YoutubeUrl.h"
#include "tests/game/editor/EditSceneSession.h"

namespace korvane::test {
namespace {

// The whole file is read through a string stream and its line ends are cut off at the back, so
// that a final newline in the fixture does not spoil the comparison with csvNotes. Trailing spaces
// stay, because a sheet ends in them. A file that does not open gives an empty string, which then
// shows up as a mismatch.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KORVANE_FIXTURES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// Times given to the helpers are points on the play's clock, not durations, so a test calls them
// in rising order, except after a rewind has set the clock back.
struct RecordingScene : public ::testing::Test {
    void SetUp() override { ASSERT_TRUE(scene.Start(EditGMXScene::sceneName)); }
    // A failed ASSERT leaves only this function: the calling test goes on, with the failure
    // recorded.
    void At(float sec) { ASSERT_TRUE(scene.RunUntilSec(sec)); }
    // The finger stays down for 0.1 s, which is short enough to be recorded as a tap. The half
    // second in the rewind test's Hold already becomes a trace with two points.
    void Tap(float sec, int cell) {
        At(sec);
        scene.Down(0, EditSceneSession::Cell(cell));
        At(sec + 0.1f);
        scene.Up(0, EditSceneSession::Cell(cell));
    }
    void Hold(float from, float to, int cell) {
        At(from);
        scene.Down(0, EditSceneSession::Cell(cell));
        At(to);
        scene.Up(0, EditSceneSession::Cell(cell));
    }
    // The save button belongs to the pause panel, so the pause has to come first. A test whose
    // panel is already open clicks btnSaveExit alone.
    void SaveAndExit() {
        scene.driver().Click("btnPause");
        scene.driver().Click("btnSaveExit");
    }
    EditSceneSession scene;
};

TEST_F(RecordingScene, TapsTracesAGridChangeAndACameraTurnAreSavedAsTheRulesSay) {
    Tap(2.0f, 5);
    Hold(3.0f, 4.0f, 6);
    At(5.0f);
    // The roll is shared state outside the scene. It is checked before the turn because the 15
    // degrees below are measured from it.
    ASSERT_NEAR(CameraUtil::q.eulerAngles().z, 0.0f, 0.01f) << "the roll at opening, the camera note's source";
    // btnGrid opens the shape selection, two steps forward choose a shape and btnGrid2 takes it.
    // Leaving by btnGridClose instead would add no move.
    scene.driver().Click("btnGrid");
    scene.driver().Click("btnGridNext");
    scene.driver().Click("btnGridNext");
    scene.driver().Click("btnGrid2");
    At(6.0f);
    scene.driver().Click("btnCam");
    // Two turns to the right and one to the left leave a single step: 15 + 15 - 15 = 15 degrees.
    scene.driver().Click("btnCamR");
    scene.driver().Click("btnCamR");
    scene.driver().Click("btnCamL");
    EXPECT_NEAR(CameraUtil::q.eulerAngles().z, 15.0f, 0.01f) << "the turn is previewed";
    scene.driver().Click("btnCam2");
    EXPECT_NEAR(CameraUtil::q.eulerAngles().z, 0.0f, 0.01f) << "deciding restores the source roll";
    Tap(7.0f, 0);
    At(8.0f);
    // A trace over two cells: one second on cell 8, then 0.6 s on cell 9 before the finger lifts.
    scene.Down(0, EditSceneSession::Cell(8));
    At(9.0f);
    scene.Move(0, EditSceneSession::Cell(9));  // into the next cell
    At(9.6f);
    scene.Up(0, EditSceneSession::Cell(9));
    At(11.0f);
    SaveAndExit();
    // Comparing the whole list also proves that the scene left just once.
    EXPECT_EQ(scene.exits, std::vector<Game::Mode>{Game::Mode::Edit});
    const VideoNotesData edit = VideoNotesData::LoadEdit();
    EXPECT_EQ(edit.vid, EditSceneSession::vid);
    EXPECT_EQ(edit.title, "Demo");
    EXPECT_EQ(edit.sec, 60.0f);
    EXPECT_EQ(edit.grade, 0);
    // Grid, then camera, then the notes in time order, then the Terminate at the save's time.
    EXPECT_EQ(edit.csvNotes, ReadFixture("edit_recorded_workflow.txt"));
}

TEST_F(RecordingScene, HoldingRewindThreeSecondsRewindsFiveSecondsThreeTimesAndTheSaveIsInTimeOrder) {
    // Both notes lie later than the 5 s to which the rewinds return, so the tap at 6.5 s is
    // recorded last but has to be stored first.
    Tap(12.0f, 1);
    Hold(13.0f, 13.5f, 2);
    At(20.0f);
    // Frame by frame while held: every jump back of the video of more than a second is a rewind.
    int rewinds = 0;
    int pausedFrames = 0;
    float last = TubePlayer::I->videoClock.sec;
    // The touch goes straight to the backend because the button must stay down across the frames
    // below; the matching Ended follows after the loop.
    scene.backend().Touch(0, engine::TouchPhase::Began, TestDriver::ScreenCenter("btnRW"));
    // 180 frames are three seconds at 60 frames a second. With a wait of 60 frames after each
    // rewind they hold exactly three rewinds.
    for (int frame = 0; frame < 180; ++frame) {
        scene.RunFrames(1);
        const float now = TubePlayer::I->videoClock.sec;
        // Playing moves the clock forward and pausing holds it, while a rewind takes off 5 s, so a
        // drop of more than one second cannot be mistaken.
        if (now < last - 1.0f) ++rewinds;
        if (TubePlayer::I->GetPause()) ++pausedFrames;
        last = now;
    }
    EXPECT_EQ(rewinds, 3);
    // One frame of tolerance for each rewind: 3 * 59 = 177 of the 180 frames.
    EXPECT_GE(pausedFrames, 3 * 59) << "the video waits 60 frames after each rewind";
    EXPECT_NEAR(Game::Sec(), 20.0f - 15.0f, 0.1f);
    scene.backend().Touch(0, engine::TouchPhase::Ended, TestDriver::ScreenCenter("btnRW"));
    // Two frames more than the wait of 60, so that the one begun by the last rewind has surely run
    // out.
    scene.RunFrames(62);
    EXPECT_FALSE(TubePlayer::I->GetPause()) << "and plays on once let go";
    Tap(6.5f, 3);
    At(11.0f);
    SaveAndExit();
    const auto sheet = EditSceneSession::StoredSheet();
    // Two taps, the two points of the trace and the Terminate make five.
    ASSERT_EQ(sheet.size(), 5u) << VideoNotesData::LoadEdit().csvNotes;
    EXPECT_EQ(sheet[0].x, 3) << "the note recorded after the rewind comes first";
    EXPECT_EQ(sheet[1].x, 1);
    EXPECT_EQ(sheet[2].type, Note::Type::Trace);
    EXPECT_EQ(sheet[3].type, Note::Type::Trace) << "the trace's end node stays behind its head";
    EXPECT_EQ(sheet[4].type, Note::Type::Terminate);
    // The save happens at 11 s, before the notes recorded at 12 and 13 s. A Terminate at the
    // save's time would stand ahead of them, so it has to move to at least one second after the
    // last note.
    EXPECT_GE(sheet[4].msec, sheet[3].msec + 1000) << "the end comes after the earlier recorded notes";
    for (size_t i = 1; i < sheet.size(); ++i) EXPECT_LE(sheet[i - 1].msec, sheet[i].msec);
}

TEST_F(RecordingScene, TheEndOfTheVideoEndsTheRecordingWithTheHeldTraceAsRegisteredAndOpensThePausePanel) {
    At(58.0f);
    scene.Down(0, EditSceneSession::Cell(6));
    At(58.3f);
    scene.Move(0, EditSceneSession::Cell(7));  // a node the block does not get: the end comes first
    auto* controller = GameObject::Find("EditGMXScene")->GetComponent<EditGMXScene>();
    ASSERT_TRUE(scene.app().RunUntil([controller] { return controller->pausePanel->isOpen(); }, 200));
    const auto notes = EditSceneSession::Recorded();
    ASSERT_EQ(notes.size(), 32u);
    EXPECT_EQ(notes[0].meta, 2);
    // Cell 6 is in column 2 of the four-column grid (6 % 4), cell 7 in column 3. An x of 3 here
    // would mean that the later move had changed the end node.
    EXPECT_EQ(notes[1].x, 2) << "the end node from the registration, on the press cell";
    // The end node comes a quarter of a second after the press; 17 ms allows for one frame at 60
    // frames a second.
    EXPECT_NEAR(notes[1].msec - notes[0].msec, 250, 17);
    EXPECT_FALSE(EditSceneSession::editor()->FindCatcherByFingerId(0)) << "the catcher is gone";
    // The finger lifts after its catcher has gone, and the sheet size checked at the end shows
    // that this late release adds no note.
    scene.Up(0, EditSceneSession::Cell(7));
    scene.RunFrames(2);
    scene.driver().Click("btnSaveExit");
    EXPECT_EQ(scene.exits, std::vector<Game::Mode>{Game::Mode::Edit});
    EXPECT_EQ(EditSceneSession::StoredSheet().size(), 3u) << "the trace's two points and the Terminate";
}

TEST_F(RecordingScene, BackInTheForegroundTheRecordingIsPausedAndTheRewindWaitCleared) {
    At(12.0f);
    auto* controller = GameObject::Find("EditGMXScene")->GetComponent<EditGMXScene>();
    // A short press is enough for one rewind, and skip is then still counting its wait when the
    // focus goes.
    scene.driver().Press("btnRW");
    scene.driver().Release("btnRW");
    ASSERT_NE(controller->skip, 0) << "waiting after a rewind";
    scene.backend().SetFocused(false);
    scene.RunFrames(2);
    EXPECT_FALSE(controller->pausePanel->isOpen()) << "going to the background only takes note";
    scene.backend().SetFocused(true);
    scene.RunFrames(2);
    EXPECT_TRUE(controller->pausePanel->isOpen());
    EXPECT_EQ(controller->skip, 0);
    EXPECT_TRUE(GameBehaviour::pause());
}

TEST_F(RecordingScene, EscapePausesTheRecordingEachTimeNotJustTheFirst) {
    const auto* controller = GameObject::Find("EditGMXScene")->GetComponent<EditGMXScene>();
    // The pointer is taken once and used in all three rounds, so the same panel has to open and
    // close again each time.
    const EditPausePanel* pausePanel = controller->pausePanel.get();
    ASSERT_TRUE(pausePanel);
    for (float sec : {2.0f, 3.0f, 4.0f}) {
        At(sec);
        scene.driver().PressKey(engine::KeyCode::Escape);
        EXPECT_TRUE(pausePanel->isOpen()) << "Escape at " << sec << " s";
        scene.driver().PressKey(engine::KeyCode::Escape);  // the pause panel's Continue
        EXPECT_FALSE(pausePanel->isOpen()) << "Escape on the pause panel at " << sec << " s";
    }
}

TEST_F(RecordingScene, GridSelectStopsAtTheFirstAndLastShapes) {
    At(2.0f);
    auto* controller = GameObject::Find("EditGMXScene")->GetComponent<EditGMXScene>();
    scene.driver().Click("btnGrid");
    // The selection starts at the first shape, where a step back must change nothing instead of
    // wrapping round to the last.
    scene.driver().Click("btnGridPrev");
    EXPECT_EQ(controller->editGridType, GMXNotes::GridType::Mtx4x3);
    for (int i = 0; i < 14; ++i) scene.driver().Click("btnGridNext");
    EXPECT_EQ(controller->editGridType, GMXNotes::GridType::M525);
    EXPECT_TRUE(EditSceneSession::editor()->GMXGridBase(GMXNotes::GridType::M525)->activeSelf()) << "its preview shows";
    scene.driver().Click("btnGridClose");
    EXPECT_FALSE(EditSceneSession::editor()->GMXGridBase(GMXNotes::GridType::M525)->activeSelf());
    EXPECT_FALSE(GameBehaviour::pause()) << "closing resumes";
    EXPECT_TRUE(EditSceneSession::editor()->crazyGrid->gridNotes.empty()) << "closing adds no move";
}

// Before the video has told its length the times say nothing, rather than a made-up "0:00 / 0:00".
TEST(RecordingSceneTimes, ShowNothingUntilTheVideoTellsItsLength) {
    // The scene is loaded directly, so that the sampling below starts while the length of the
    // video is still unknown.
    EditSceneSession scene;
    engine::SceneManager::LoadScene(std::string(EditGMXScene::sceneName));
    auto progressText = [] {
        engine::GameObject* label = engine::GameObject::Find("textProgressTime");
        // A label that does not exist yet counts as showing nothing.
        return label ? label->GetComponent<engine::Text>()->text : std::string();
    };
    std::vector<std::string> seen;
    ASSERT_TRUE(scene.app().RunUntil(
        [&] {
            // The condition also does the sampling: each time RunUntil asks whether to stop, the
            // text of that moment is kept.
            seen.push_back(progressText());
            return LoadingPanel::I && LoadingPanel::I->actionOnPlay;
        },
        900));
    scene.RunFrames(1);
    const float length = Game::I->clock->VideoLength();
    ASSERT_GT(length, 1.0f);
    const std::string known = "0:00 / " + YoutubeUrl::GetTimeText(length);
    EXPECT_EQ(progressText(), known);
    for (const std::string& text : seen) {
        if (!text.empty()) {
            EXPECT_EQ(text, known);
        }
    }
    // Without an empty first sample the loop above could pass without having seen the time before
    // the length was known.
    EXPECT_EQ(seen.front(), "");
}

}  // namespace
}  // namespace korvane::test
