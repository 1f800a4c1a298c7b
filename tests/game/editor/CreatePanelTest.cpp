// The create panel on its stand-in scene, headless: which buttons it offers for the stored edit
// record, the question before a new recording, and test plays of the edit record whose grade decides
// whether the upload is offered.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/editor/CreatePanel.h"
#include "game/editor/EditGMXScene.h"
#include "game/playfield/GMXNotes.h"
#include "game/scenes/EditSceneBuilder.h"
#include "game/services/SoundManager.h"
#include "game/session/MultiTouch.h"
#include "game/session/ResultPanel.h"
#include "tests/game/editor/EditSceneSession.h"

namespace korvane::test {
namespace {

// LoadEdit takes no id, so there is one edit record for all videos, and `vid` says whose it is.
// Store it before ShowPanel, as the panel's state is expected to follow from it.
void StoreEdit(const std::string& vid, int grade, const std::string& sheet) {
    VideoNotesData edit;
    edit.vid = vid;
    edit.grade = grade;
    edit.csvNotes = sheet;
    ASSERT_TRUE(edit.SaveEdit());
}

// Twenty taps on cell (1, 1), every half second from 1 s, and the Terminate at 12 s.
std::string TwentyTaps() {
    // The taps run from 1000 to 1000 + 500*19 = 10500 ms, so the sheet goes on for a second and a
    // half after the last one.
    std::vector<int> ms;
    for (int i = 0; i < 20; ++i) ms.push_back(1000 + 500 * i);
    return PlaySceneSession::TapSheet(ms, 12000);
}

CreatePanel* ShowPanel(EditSceneSession& scene) {
    // The load takes effect in the frames run after it. Each call loads the scene again, so the
    // panel returned reflects the record as it is now; do not use a pointer from an earlier call.
    engine::SceneManager::LoadScene(std::string(EditSceneBuilder::createSceneName));
    scene.RunFrames(2);
    return GameObject::Find("CreatePanel")->GetComponent<CreatePanel>();
}

// The frame at which the Error sound was last noted, or -1 without a sound manager. Tests compare
// it before and after a click: a changed value means the sound was asked for.
int ErrorFrame() { return SoundManager::I ? SoundManager::I->soundFrame[static_cast<size_t>(SE::Error)] : -1; }

// One stored edit record and what the panel must make of it. `existEditNote` governs the step and
// test buttons, `passed` the upload.
struct Offer {
    const char* name;
    const char* recordVid;  // nullptr: no edit record
    int grade;
    bool existEditNote;
    bool passed;
};

class CreatePanelOffer : public ::testing::TestWithParam<Offer> {};

TEST_P(CreatePanelOffer, StepTestAndUploadAnswerTheEditRecord) {
    const Offer& c = GetParam();
    EditSceneSession scene;
    if (c.recordVid) StoreEdit(c.recordVid, c.grade, TwentyTaps());
    CreatePanel* panel = ShowPanel(scene);
    EXPECT_EQ(panel->existEditNote, c.existEditNote);
    EXPECT_EQ(panel->passed, c.passed);
    // A button that looks disabled can still be clicked, so the test goes by its colour.
    auto looksDisabled = [](Button* b) { return b->GetComponent<Image>()->color == CreatePanel::DisabledColor(); };
    EXPECT_FALSE(looksDisabled(panel->bEdit));
    EXPECT_EQ(looksDisabled(panel->bStep), !c.existEditNote);
    EXPECT_EQ(looksDisabled(panel->bTest), !c.existEditNote);
    EXPECT_EQ(looksDisabled(panel->bUpload), !c.passed);
    if (!c.existEditNote) {
        // Still clickable: the Error sound, and the panel stays.
        const int before = ErrorFrame();
        scene.driver().Click("bStep");
        EXPECT_NE(ErrorFrame(), before);
        // Frames are run before the scene is checked, so that a scene change, had one been asked
        // for, would show.
        scene.RunFrames(2);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), EditSceneBuilder::createSceneName);
    }
}

// The upload opens between grade 2 and grade 3. A record of another video counts as none, even
// with grade 4. The names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Records, CreatePanelOffer,
                         ::testing::Values(Offer{"NoRecord", nullptr, 0, false, false},
                                           Offer{"AnotherVideos", "someOtherVideo", 4, false, false},
                                           Offer{"NotTestPlayed", EditSceneSession::vid, 0, true, false},
                                           Offer{"GradeB", EditSceneSession::vid, 2, true, false},
                                           Offer{"GradeA", EditSceneSession::vid, 3, true, true},
                                           Offer{"GradeS", EditSceneSession::vid, 4, true, true}),
                         [](const ::testing::TestParamInfo<Offer>& info) { return std::string(info.param.name); });

TEST(CreatePanelTest, ANewRecordingIsAskedForAndReplacesTheOldRecordOnlyWhenSaved) {
    EditSceneSession scene;
    StoreEdit(EditSceneSession::vid, 3, TwentyTaps());
    ShowPanel(scene);
    scene.driver().Click("bEdit");
    ASSERT_TRUE(TestDriver::Find("PanelMessage")) << "the question";
    scene.driver().Click("btnNo");
    scene.RunFrames(2);
    // Refusing the question keeps the create scene; the second click asks again.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), EditSceneBuilder::createSceneName);
    scene.driver().Click("bEdit");
    scene.driver().Click("btnOk");
    scene.RunFrames(2);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), EditGMXScene::sceneName);
    // The recording scene is already open and the old sheet can still be loaded, so leaving
    // without saving loses nothing.
    EXPECT_EQ(VideoNotesData::LoadEdit().csvNotes, TwentyTaps()) << "nothing is deleted before a new sheet is saved";
}

// A test play of the edit record with the cell of its notes touched at their times except `missed`
// of them (direct tap, as the create panel starts it): its grade is stored in the edit record.
struct TestPlay {
    const char* name;
    int missed;  // of 20
    ResultPoints::Grade grade;
    bool passed;
};

class CreatePanelTestPlay : public ::testing::TestWithParam<TestPlay> {};

TEST_P(CreatePanelTestPlay, TheGradeOfAScriptedTestPlayDecidesTheUpload) {
    const TestPlay& c = GetParam();
    EditSceneSession scene;
    // Stored with grade 0, so a grade found after the play must have been written by it.
    StoreEdit(EditSceneSession::vid, 0, TwentyTaps());
    ShowPanel(scene);
    scene.driver().Click("bTest");
    ASSERT_TRUE(scene.app().RunUntil(
        [] {
            // The condition also acts: as soon as the loading panel has its play action, it starts
            // the play at speed 1.0, then waits for the video to run.
            if (LoadingPanel::I && LoadingPanel::I->actionOnPlay) LoadingPanel::I->OnPlay(1.0f);
            return TubePlayer::I && TubePlayer::I->vp && TubePlayer::I->vp->isPlaying();
        },
        900));
    EXPECT_EQ(Game::GetGameMode(), Game::Mode::EditPlay);
    scene.RunFrames(5);
    auto* playfield = dynamic_cast<GMXNotes*>(Game::I->gameNotes);
    // Worked out only now, as the grid exists once the play scene is up. All notes lie in this
    // cell, so one point serves every tap.
    const engine::Vector2 cell = MultiTouch::WorldToScreen(playfield->GMXGrid(1, 1)->position());
    engine::InputScript script;
    // The first `missed` notes get no tap. With 2 missed, the first tap is at 1.0 + 0.5*2 = 2.0 s,
    // the time of the third note.
    for (int i = c.missed; i < 20; ++i) script.Tap(1.0 + 0.5 * i, cell, 0, 0.05);
    scene.Replay(std::move(script));
    ASSERT_TRUE(scene.app().RunUntil([] { return ResultPanel::I != nullptr; }, 1500));
    EXPECT_EQ(Game::I->resultPoints->Get(Note::Eval::Miss), c.missed);
    EXPECT_EQ(VideoNotesData::LoadEdit().grade, static_cast<int>(c.grade));
    // The panel is loaded anew, so `passed` follows from the grade saved in the record and not
    // from the play's own state.
    CreatePanel* panel = ShowPanel(scene);
    EXPECT_EQ(panel->passed, c.passed);
}

TEST(CreatePanelTest, ATestPlayWithAutoPlayEndsAllPerfect) {
    PlaySceneSession::Options options;
    // No input is replayed in this test; the hits come from this option alone.
    options.autoPlay = true;
    EditSceneSession scene(options);
    StoreEdit(EditSceneSession::vid, 0, TwentyTaps());
    ShowPanel(scene);
    scene.driver().Click("bTest");
    ASSERT_TRUE(scene.app().RunUntil(
        [] {
            if (LoadingPanel::I && LoadingPanel::I->actionOnPlay) LoadingPanel::I->OnPlay(1.0f);
            return ResultPanel::I != nullptr;
        },
        1800));
    EXPECT_EQ(Game::I->resultPoints->Get(Note::Eval::Perfect), 20);
    // The total is 20, so the Terminate at the end of the sheet is not counted as a note.
    EXPECT_EQ(Game::I->resultPoints->GetNotesTotal(), 20);
}

// The two sides of the limit for the upload: 19 of 20 notes hit is 95 % and still an A, 18 of 20
// is 90 % and a B.
INSTANTIATE_TEST_SUITE_P(Grades, CreatePanelTestPlay,
                         ::testing::Values(TestPlay{"OneMissIsA", 1, ResultPoints::Grade::A, true},
                                           TestPlay{"TwoMissesAreB", 2, ResultPoints::Grade::B, false}),
                         [](const ::testing::TestParamInfo<TestPlay>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::test
