// The upload dialog against the real korvane-server: the title rule, the item it publishes, the
// success dialog in both languages with its share text, a failed step retried, and cancelling.
#include <gtest/gtest.h>

#include "game/community/UploadPanel.h"
#include "game/persistence/VideoNotesData.h"
#include "game/services/AppInfo.h"
#include "tests/game/community/CommunityScreensFixture.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

// Drives the upload panel through its own buttons against a running server, with a sheet already
// saved as the edit, and checks both what the player sees and what the server holds. SetUp logs in
// and selects the video before it saves the edit and opens the panel; Upload then types a title,
// presses the button and waits for the success dialog. The two callbacks count how the panel
// ended, and the proxy's request count shows whether an upload was begun. Base supplies the world,
// so the same steps also run in Japanese.
template<class Base>
class UploadFixture : public Base {
protected:
    void SetUp() override {
        // Base is a template parameter, so its members are found only through this->; a bare LogIn
        // would not compile here.
        this->LogIn("Uploader");
        this->SelectVideo("vidU", "Song U", 200);
        VideoNotesData edit;
        edit.vid = "vidU";
        edit.title = "Song U";
        edit.sec = 200.7f;
        edit.csvNotes = sheet;
        ASSERT_TRUE(edit.SaveEdit());
        panel = UploadPanel::Create([this] { ++uploaded; }, [this] { ++cancelled; });
        ASSERT_NE(panel, nullptr);
        this->app.RunFrames(1);
    }
    // Types the title and presses Upload; the item id once the success dialog shows, or "".
    std::string Upload(const std::string& title) {
        this->driver.TypeInto("inputFieldTitle", title);
        this->driver.Click("buttonUpload");
        // The result of the wait is not passed on; callers check that the id is not empty before
        // they look at the dialog.
        this->RunUntil([&] { return this->Shown("btnOk"); });
        return PFUser::I->pfBeat->uploadedBeatId.value_or("");
    }
    int Uploads() { return this->proxy->Count("POST", "/Catalog/CreateUploadUrls"); }

    const std::string sheet = PlaySceneSession::TapSheet({1000, 4000, 8000, 12000}, 20000);
    UploadPanel* panel = nullptr;
    int uploaded = 0;
    int cancelled = 0;
};

using UploadPanelTest = UploadFixture<CommunityScreensFixture>;

// UploadFixture default-constructs its Base, so the locale has to be fixed in a class of its own.
class JapaneseWorld : public CommunityScreensFixture {
protected:
    JapaneseWorld() : CommunityScreensFixture("ja_JP.UTF-8") {}
};
using JapaneseUploadPanelTest = UploadFixture<JapaneseWorld>;

TEST_F(UploadPanelTest, AnEmptyTitlePlaysTheErrorSoundAndSendsNothing) {
    for (const char* title : {"", "   "}) {
        // The first pass leaves the untouched field empty; the second types three spaces, which
        // must be refused as well.
        if (*title) driver.TypeInto("inputFieldTitle", title);
        // Cleared after the typing, so that the one sound expected below comes from the button.
        sounds.clear();
        driver.Click("buttonUpload");
        // The condition never holds, so the wait runs to its limit of 10 and gives a wrongly sent
        // request time to show.
        RunUntil([] { return false; }, 10);
        EXPECT_EQ(sounds, std::vector<UiSound::Effect>{UiSound::Effect::Error}) << '"' << title << '"';
        EXPECT_FALSE(MaskShown());
    }
    EXPECT_EQ(Uploads(), 0);
    EXPECT_TRUE(Shown("PanelUpload"));
}

TEST_F(UploadPanelTest, AnUploadPublishesTheSheetUnderEditAndCloseDeletesIt) {
    const std::string id = Upload("First Beat");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(TextOf("headLine"), "Congrats!");
    EXPECT_EQ(TextOf("message"), "Upload successful.\nShare your beat with your friends!");
    EXPECT_EQ(TextOf("btnOkText"), "Close");
    EXPECT_EQ(TextOf("btnNoText"), "Share");
    EXPECT_FALSE(MaskShown());
    EXPECT_TRUE(VideoNotesData::IsThereEditData());  // until the dialog is closed

    driver.Click("btnOk");
    app.RunFrames(2);
    EXPECT_FALSE(VideoNotesData::IsThereEditData());
    EXPECT_FALSE(Shown("PanelUpload"));
    EXPECT_FALSE(Shown("PanelMessage"));
    EXPECT_EQ(uploaded, 1);
    EXPECT_EQ(cancelled, 0);

    const playfab::CatalogItem item = Fetch(id);
    EXPECT_EQ(item.Title.at("NEUTRAL"), "First Beat");
    EXPECT_EQ(item.Description.at("NEUTRAL"), "-");  // left empty
    const auto props = PFBeat::BeatDisplayProps::FromJson(item.DisplayProperties);
    EXPECT_EQ(props.vid, "vidU");
    EXPECT_EQ(props.creator, "Uploader");
    EXPECT_EQ(props.vtitle, "Song U");
    EXPECT_EQ(props.vsec, 200);
    // The beat's length follows the sheet, which was made with 20000, and not the video's 200
    // seconds.
    EXPECT_EQ(props.sec, 20);

    // Another install finds it under the video and downloads the same text.
    NewInstall();
    LogIn("Finder");
    SelectVideo("vidU");
    std::string text;
    PFUser::I->pfBeat->Download(item, [&](const std::string& t) { text = t; });
    ASSERT_TRUE(RunUntil([&] { return !text.empty(); }));
    EXPECT_EQ(text, sheet);
}

TEST_F(UploadPanelTest, AFailedStepIsRetriedOverTheMaskAndTheSheetUnderEditSurvives) {
    StopServer();
    driver.TypeInto("inputFieldTitle", "Offline Beat");
    driver.Click("buttonUpload");
    // The number tells the failed step: 0 with the whole server down, 2 in the Japanese test,
    // where only CreateDraftItem is down.
    EXPECT_EQ(WaitForDialogHead(), "Upload Error 0");
    EXPECT_TRUE(MaskShown());
    EXPECT_TRUE(VideoNotesData::IsThereEditData());
    ASSERT_TRUE(StartServer());
    driver.Click("btnAction");
    ASSERT_TRUE(RunUntil([&] { return Shown("btnOk"); }));
    EXPECT_EQ(TextOf("headLine"), "Congrats!");
}

TEST_F(UploadPanelTest, CancelKeepsTheSheetUnderEdit) {
    driver.TypeInto("inputFieldTitle", "Not now");
    driver.Click("buttonCancel");
    app.RunFrames(2);
    EXPECT_FALSE(Shown("PanelUpload"));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(uploaded, 0);
    EXPECT_TRUE(VideoNotesData::IsThereEditData());
    EXPECT_EQ(Uploads(), 0);
}

TEST_F(JapaneseUploadPanelTest, TheSuccessDialogIsJapaneseAndShareHandsOverTheBeatText) {
    const std::string id = Upload("初めての譜面");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(TextOf("headLine"), "おめでとう！");
    EXPECT_EQ(TextOf("message"), "アップロード成功しました。\n友達に自分の譜面をシェアしよう！");
    EXPECT_EQ(TextOf("btnOkText"), "閉じる");
    EXPECT_EQ(TextOf("btnNoText"), "シェアする");
    driver.Click("btnNo");
    app.RunFrames(2);
    // The share text is built from the id of the item just published, its title and creator, and
    // the video's title.
    EXPECT_EQ(Application::GetClipboardText(), AppInfo::GetShareBeatText(id, "初めての譜面 by Uploader\nSong U\n"));
    EXPECT_NE(Application::GetClipboardText().find("マイビート"), std::string::npos);
    // Sharing ends the dialog as Close does: the edit is deleted and the upload is reported once.
    EXPECT_FALSE(VideoNotesData::IsThereEditData());
    EXPECT_EQ(uploaded, 1);
}

TEST_F(JapaneseUploadPanelTest, ARetryDialogSaysRetryInJapanese) {
    proxy->SetDown("/Catalog/CreateDraftItem", true);
    driver.TypeInto("inputFieldTitle", "譜面");
    driver.Click("buttonUpload");
    EXPECT_EQ(WaitForDialogHead(), "Upload Error 2");
    EXPECT_EQ(TextOf("btnActionText"), "リトライ");
    proxy->SetDown("/Catalog/CreateDraftItem", false);
    driver.Click("btnAction");
    ASSERT_TRUE(RunUntil([&] { return Shown("btnOk"); }));
    EXPECT_EQ(Uploads(), 1);  // the earlier steps' results were reused
}

}  // namespace
}  // namespace korvane::test
