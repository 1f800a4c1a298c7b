// Every way out of the edit scenes that does not save leaves the stored edit record as it was, and
// goes back through the hub's loader with the mode the hub reopens.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/Application.h"
#include "game/editor/EditGMXScene.h"
#include "game/editor/EditStepGMXScene.h"
#include "tests/game/editor/EditSceneSession.h"
#include "tests/support/FileSizeLimit.h"

namespace korvane::test {
namespace {

std::string StoreFile() {
    return engine::Application::persistentDataPath() + "/" + engine::Application::companyName() + "." +
           engine::Application::productName() + ".data.json";
}

constexpr const char* storedSheet = "2,2000,1,1,0,0,  2,2500,2,1,0,0,  2,3000,3,1,0,0,  1,12000,0,0,0,0,  ";

struct Leaving {
    const char* name;
    std::string_view scene;
    bool cancelLoading;  // else: play, touch a little, and leave by the pause panel's exit
    Game::Mode mode;     // the hub's page to reopen
};

class LeavingTest : public ::testing::TestWithParam<Leaving> {};

TEST_P(LeavingTest, LeavesTheEditRecordUnchanged) {
    const Leaving& c = GetParam();
    EditSceneSession scene;
    VideoNotesData edit;
    edit.vid = EditSceneSession::vid;
    edit.csvNotes = storedSheet;
    edit.grade = 4;
    ASSERT_TRUE(edit.SaveEdit());
    if (c.cancelLoading) {
        engine::SceneManager::LoadScene(std::string(c.scene));
        scene.RunFrames(3);
        scene.driver().Click("btnCancel");
    } else {
        ASSERT_TRUE(scene.Start(c.scene));
        if (c.scene == EditGMXScene::sceneName) {
            ASSERT_TRUE(scene.RunUntilSec(2.1f));
            scene.Down(0, EditSceneSession::Cell(4));  // a new recording, left unsaved
            scene.RunFrames(30);
            scene.Up(0, EditSceneSession::Cell(4));
        } else {
            ASSERT_TRUE(scene.app().RunUntil(
                [] { return GameObject::Find("EditStepGMXScene")->GetComponent<EditStepGMXScene>()->stepPanelShown(); },
                300));
            scene.driver().Click("btnDelete");  // a change, left unsaved
        }
        scene.RunFrames(30);
        scene.driver().Click("btnPause");
        scene.driver().Click("btnExit");
    }
    EXPECT_EQ(scene.exits, std::vector<Game::Mode>{c.mode});
    EJSaveData::ResetForTests();  // what the file holds
    const VideoNotesData stored = VideoNotesData::LoadEdit();
    EXPECT_EQ(stored.csvNotes, storedSheet);
    EXPECT_EQ(stored.grade, 4);
}

INSTANTIATE_TEST_SUITE_P(
    EditScenes, LeavingTest,
    ::testing::Values(Leaving{"RecordingPauseExit", EditGMXScene::sceneName, false, Game::Mode::Edit},
                      Leaving{"RecordingLoadingCancel", EditGMXScene::sceneName, true, Game::Mode::EditPlay},
                      Leaving{"StepPauseExit", EditStepGMXScene::sceneName, false, Game::Mode::EditStep},
                      Leaving{"StepLoadingCancel", EditStepGMXScene::sceneName, true, Game::Mode::EditStep}),
    [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

// A save that cannot be written (a full disk) is no exit: the Error sound, the pause panel stays open
// with its message, and the stored edit record is the one from before.
TEST(SaveFailureTest, ASheetThatCannotBeWrittenKeepsThePausePanelOpenAndTheOldRecord) {
    for (std::string_view sceneName : {EditGMXScene::sceneName, EditStepGMXScene::sceneName}) {
        SCOPED_TRACE(sceneName);
        EditSceneSession scene;
        VideoNotesData edit;
        edit.vid = EditSceneSession::vid;
        edit.csvNotes = storedSheet;
        ASSERT_TRUE(edit.SaveEdit());
        ASSERT_TRUE(scene.Start(sceneName));
        const bool recording = sceneName == EditGMXScene::sceneName;
        if (recording) {
            for (int i = 0; i < 10; ++i) {  // ten taps, then on to 11 s: enough to save
                ASSERT_TRUE(scene.RunUntilSec(1.0f + 0.5f * static_cast<float>(i)));
                scene.Down(0, EditSceneSession::Cell(i));
                scene.RunFrames(3);
                scene.Up(0, EditSceneSession::Cell(i));
            }
            ASSERT_TRUE(scene.RunUntilSec(11.0f));
        }
        {
            // Room for the store as it was, not for a new sheet.
            FileSizeLimit fullDisk(static_cast<rlim_t>(std::filesystem::file_size(StoreFile())));
            if (recording) {
                scene.driver().Click("btnPause");
                scene.driver().Click("btnSaveExit");
            } else {
                // The step scene saves when it reaches its Terminate: skip every note on the way.
                scene.backend().Key(KeyCode::Space, true);
                ASSERT_TRUE(scene.app().RunUntil([] { return Game::Sec() >= 12.0f || GameBehaviour::pause(); }, 900));
                scene.RunFrames(3);
                scene.backend().Key(KeyCode::Space, false);
                scene.RunFrames(2);
            }
        }
        EXPECT_TRUE(scene.exits.empty()) << "no exit as if saved";
        EXPECT_TRUE(TestDriver::Find("textSaveFailed")) << "the pause panel says so";
        EJSaveData::ResetForTests();
        EXPECT_EQ(VideoNotesData::LoadEdit().csvNotes, storedSheet);
    }
}

}  // namespace
}  // namespace korvane::test
