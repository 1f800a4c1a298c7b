// The step scene, headless: the edit sheet plays by itself and stops at every note that can be
// retyped; clicks on the step panel's widgets, undo and redo, and the sheet saved at the Terminate.
#include <gtest/gtest.h>

#include "game/editor/EditStepGMXScene.h"
#include "game/playfield/ECharge.h"
#include "tests/game/editor/EditSceneSession.h"

namespace korvane::test {
namespace {

// Grid and camera moves, taps at 2, 3, 5, 6 and 7 s, a trace at 4 s and the Terminate at 12 s.
constexpr const char* stepSheet =
    "-3,1000,2,0,0,2000,  -2,1500,0,15,0,2000,  2,2000,1,1,0,0,  2,3000,2,1,0,0,  4,4000,0,0,0,3,  "
    "4,4300,1,0,0,0,  4,4600,2,0,0,0,  2,5000,3,1,0,0,  2,6000,0,2,0,0,  2,7000,1,2,0,0,  1,12000,0,0,0,0,  ";

struct StepScene : public ::testing::Test {
    void StoreEdit(const std::string& sheet) {
        VideoNotesData edit;
        edit.vid = EditSceneSession::vid;
        edit.title = "Demo";
        edit.sec = 60;
        edit.grade = 3;
        edit.csvNotes = sheet;
        ASSERT_TRUE(edit.SaveEdit());
    }
    static EditStepGMXScene* controller() {
        return GameObject::Find("EditStepGMXScene")->GetComponent<EditStepGMXScene>();
    }
    // Runs until the scene stops at a note; its time in ms.
    int NextStop() {
        EXPECT_TRUE(scene.app().RunUntil([] { return controller()->stepPanelShown(); }, 1200));
        return (*controller()->gmxNotes->notes)[static_cast<size_t>(controller()->stepIndex)].msec;
    }
    bool RunToExit() {
        return scene.app().RunUntil([this] { return !scene.exits.empty(); }, 1500);
    }
    EditSceneSession scene;
};

TEST_F(StepScene, TypesDeleteSkipUndoAndRedoReachTheSavedSheet) {
    StoreEdit(stepSheet);
    ASSERT_TRUE(scene.Start(EditStepGMXScene::sceneName));
    EXPECT_EQ(NextStop(), 2000);
    EXPECT_TRUE(GameBehaviour::pause()) << "the step panel pauses the play";
    scene.RunFrames(31);
    EXPECT_TRUE(TestDriver::Find("ECharge")) << "the stopped note's cell pulses";
    scene.driver().Click("btnFast");
    EXPECT_EQ(NextStop(), 3000);
    scene.driver().Click("btnAccel");
    EXPECT_EQ(NextStop(), 5000) << "the trace's points are passed without a stop";
    scene.driver().Click("btnDelete");
    EXPECT_EQ(NextStop(), 6000);
    scene.driver().Click("btnUndo");  // the deleted tap at 5 s is back
    EXPECT_EQ((*controller()->gmxNotes->notes)[7].type, Note::Type::Tap);
    scene.driver().Click("btnRedo");
    EXPECT_EQ((*controller()->gmxNotes->notes)[7].type, Note::Type::None);
    scene.driver().Click("btnStepSkip");
    EXPECT_EQ(NextStop(), 7000);
    scene.backend().Key(KeyCode::Alpha6, true);  // the sixth type: Jump
    scene.RunFrames(1);
    scene.backend().Key(KeyCode::Alpha6, false);
    ASSERT_TRUE(RunToExit());
    EXPECT_EQ(scene.exits, std::vector<Game::Mode>{Game::Mode::EditStep});
    const VideoNotesData edit = VideoNotesData::LoadEdit();
    EXPECT_EQ(edit.csvNotes,
              "-3,1000,2,0,0,2000,  -2,1500,0,15,0,2000,  5,2000,1,1,0,0,  7,3000,2,1,0,0,  4,4000,0,0,0,3,  "
              "4,4300,1,0,0,0,  4,4600,2,0,0,0,  2,6000,0,2,0,0,  9,7000,1,2,0,0,  1,12000,0,0,0,0,  ");
    EXPECT_EQ(edit.grade, 3) << "the record keeps its results";
}

TEST_F(StepScene, ASheetOfOnlyTracePointsReachesItsTerminateWithoutStopping) {
    StoreEdit("4,2000,0,0,0,2,  4,2500,1,0,0,0,  4,3000,2,1,0,2,  4,3400,3,1,0,0,  1,4000,0,0,0,0,  ");
    ASSERT_TRUE(scene.Start(EditStepGMXScene::sceneName));
    ASSERT_TRUE(RunToExit());
    EXPECT_FALSE(controller()->stepPanelShown());
    EXPECT_EQ(VideoNotesData::LoadEdit().csvNotes,
              "4,2000,0,0,0,2,  4,2500,1,0,0,0,  4,3000,2,1,0,2,  4,3400,3,1,0,0,  1,4000,0,0,0,0,  ");
}

TEST_F(StepScene, DeletingEveryNoteSavesTheMovesAndTheTerminate) {
    StoreEdit("-3,1000,2,0,0,2000,  -2,1500,0,15,0,2000,  2,2000,1,1,0,0,  2,3000,2,1,0,0,  1,5000,0,0,0,0,  ");
    ASSERT_TRUE(scene.Start(EditStepGMXScene::sceneName));
    EXPECT_EQ(NextStop(), 2000);
    scene.driver().Click("btnDelete");
    EXPECT_EQ(NextStop(), 3000);
    scene.driver().Click("btnDelete");
    ASSERT_TRUE(RunToExit());
    EXPECT_EQ(VideoNotesData::LoadEdit().csvNotes, "-3,1000,2,0,0,2000,  -2,1500,0,15,0,2000,  1,5000,0,0,0,0,  ");
}

}  // namespace
}  // namespace korvane::test
