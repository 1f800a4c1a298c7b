// The editor's create panel opening the upload dialog for its passed edit record, on the real
// korvane-server: the upload closes the create panel; cancelling leaves it open.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/EditSceneBuilder.h"
#include "tests/game/community/CommunityScreensFixture.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

class CreatePanelUploadTest : public CommunityScreensFixture {
protected:
    void SetUp() override {
        LogIn("Creator");
        SelectVideo("vidP", "Song P", 120);
        VideoNotesData edit;
        edit.vid = "vidP";
        edit.title = "Song P";
        edit.sec = 120;
        edit.grade = 4;  // an S test play: the upload is offered
        edit.csvNotes = PlaySceneSession::TapSheet({1000, 2000, 3000, 11000}, 12000);
        ASSERT_TRUE(edit.SaveEdit());
        engine::SceneManager::LoadScene(std::string(EditSceneBuilder::createSceneName));
        app.RunFrames(2);
        ASSERT_TRUE(Shown("CreatePanel"));
    }
};

TEST_F(CreatePanelUploadTest, UploadClosesTheCreatePanelAndCancelLeavesItOpen) {
    driver.Click("bUpload");
    app.RunFrames(1);
    ASSERT_TRUE(Shown("PanelUpload"));
    driver.Click("buttonCancel");
    app.RunFrames(2);
    EXPECT_FALSE(Shown("PanelUpload"));
    EXPECT_TRUE(Shown("CreatePanel"));
    EXPECT_TRUE(VideoNotesData::IsThereEditData());

    driver.Click("bUpload");
    app.RunFrames(1);
    driver.TypeInto("inputFieldTitle", "From the editor");
    driver.Click("buttonUpload");
    ASSERT_TRUE(RunUntil([&] { return Shown("btnOk"); }));
    std::string title;
    PFUser::I->pfBeat->GetItem(PFUser::I->pfBeat->uploadedBeatId.value_or(""), [&](const playfab::CatalogItem* item) {
        title = item ? item->Title.at("NEUTRAL") : "(none)";
    });
    ASSERT_TRUE(RunUntil([&] { return !title.empty(); }));
    EXPECT_EQ(title, "From the editor");
    // Closing the create panel leaves the stand-in scene for the hub.
    driver.Click("btnOk");
    app.RunFrames(2);
    EXPECT_FALSE(Shown("PanelUpload"));
    EXPECT_FALSE(Shown("CreatePanel"));
    EXPECT_FALSE(VideoNotesData::IsThereEditData());
}

}  // namespace
}  // namespace korvane::test
