// Files dropped on the player's window while the hub is shown: real SDL drop events under the
// offscreen driver, a real video made by FFmpeg, and files that are no video. Files opened with
// GTK's file chooser from the Local tab go the same way (with GTK and an X display: `make test`
// runs them under xvfb-run in the build with GTK).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/discovery/PlayModePanel.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/SearchWebView.h"
#include "game/discovery/VideoNode.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/GtkVideoFileChooser.h"
#include "game/platform/VideoLibrary.h"
#include "game/platform/VideoThumbnail.h"
#include "game/platform/WebView.h"
#include "game/scenes/Scenes.h"
#include "game/services/MessagePanel.h"
#include "game/session/GameBehaviour.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/SdlWindowTest.h"
#include "tests/support/SkipUnlessRequired.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Drops and opens files on a hub running in a real window, and follows them until the play-mode
// panel or a message answers. A playable file must end up in the library, in the save data and as
// a row of the Local tab with its own picture; another file must change none of the saved video.
// PushDrop queues the event, and Drop runs the frames in which it is handled, so a test has to
// close an old message before the next drop. The chooser tests reuse the same fixture and expect
// the same result from GTK's dialog.
void PushDrop(const engine::SdlWindow& window, const fs::path& file) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.windowID = window.id();
    e.drop.file = SDL_strdup(file.c_str());  // freed by the receiver, as SDL's own are
    SDL_PushEvent(&e);
}

// Counts the entries directly inside the library folder. With an error code instead of exceptions,
// a folder that does not exist yet gives an iterator equal to end and so a count of 0.
size_t LibraryFileCount() {
    std::error_code ec;
    size_t count = 0;
    for (fs::directory_iterator it(VideoLibrary::LibraryFolder(), ec), end; !ec && it != end; it.increment(ec)) ++count;
    return count;
}

// The hub in a real window, offline (it opens on the videos of this computer) and without a web view.
class HubDropTest : public SdlWindowTest {
protected:
    // The save data, the network override and the factories are set before the scene is loaded,
    // because the hub uses them as it starts. The last check is an EXPECT, since a constructor
    // cannot hold a fatal assertion.
    HubDropTest() {
        EJSaveData::ResetForTests();
        // 0 makes the game believe it is offline, so the hub opens on the Local tab; -1 in the
        // destructor takes the override away.
        engine::Application::SetReachabilityOverride(0);
        RegisterScenes();
        SearchWebScene::seams = HubSeams{};
        SearchWebView::makeWebView = [] { return std::unique_ptr<WebView>(); };
        GameBehaviour::SetPause(false, 1);
        // A known selection to start from: the refused files below must leave exactly this id and
        // title in place.
        EJSaveData::SetString(SaveKey::vid, "korvDemo001");
        EJSaveData::SetString(SaveKey::vTitle, "Demo");
        engine::SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
        EXPECT_TRUE(runtime->RunUntil([] { return SearchWebScene::I() != nullptr; }, 30));
    }
    ~HubDropTest() override {
        // The runtime goes first, so that no scene is still alive when the static hooks and the
        // save data are put back.
        runtime.reset();
        SearchWebView::makeWebView = nullptr;
        SearchWebScene::seams = HubSeams{};
        ScrollNodePanel::lastTab = ScrollNodePanel::Tab::Hot;
        engine::Application::SetReachabilityOverride(-1);
        EJSaveData::ResetForTests();
    }

    // Drops the file and runs until the play-mode panel or a message shows and the wait mask is gone.
    void Drop(const fs::path& file) {
        PushDrop(sdl->window(), file);
        // The sleep lets real time pass between the frames while the file is being worked on;
        // without it the limit of 1800 could be used up too soon.
        const bool answered = runtime->RunUntil(
            [this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // A message still open from an earlier drop would satisfy this at once, so it must
                // be gone before Drop is called again.
                return (PanelShown() || Message()) && !engine::GameObject::Find("PanelWaitMask");
            },
            30 * 60);
        ASSERT_TRUE(answered) << "nothing answered the drop of " << file;
    }
    // "My Clip.mp4": 3 s of a test picture (160 x 120) and a tone.
    fs::path MakeClip() {
        const fs::path clip = dir.path() / "My Clip.mp4";
        // The path stands in single quotes because the file name has a space in it. -nostdin keeps
        // ffmpeg from reading the test's own input, and -y lets it overwrite a file without
        // asking.
        const std::string make =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=15:duration=3 -f lavfi "
            "-i sine=frequency=440:duration=3 -c:v mpeg4 -c:a aac -shortest '" +
            clip.string() + "'";
        EXPECT_EQ(std::system(make.c_str()), 0);
        return clip;
    }
    // A click on the element's centre, as SDL reports a mouse's.
    void Click(const char* name) {
        const engine::Vector2 at = TestDriver::ScreenCenter(name);
        // The engine counts y from the bottom and SDL from the top: in a window 720 high, y = 200
        // becomes 520.
        const int y = sdl->window().drawableHeight() - static_cast<int>(at.y);
        PushMouse(sdl->window(), SDL_MOUSEBUTTONDOWN, static_cast<int>(at.x), y);
        // A frame between press and release lets the button see them as two separate steps.
        runtime->RunFrames(1);
        PushMouse(sdl->window(), SDL_MOUSEBUTTONUP, static_cast<int>(at.x), y);
        runtime->RunFrames(2);
    }
    // Needs a loaded hub, as the scene is used without a check for null.
    static bool PanelShown() { return SearchWebScene::I()->playModePanel->gameObject()->activeSelf(); }
    static MessagePanel* Message() {
        engine::GameObject* panel = engine::GameObject::Find("PanelMessage");
        return panel ? panel->GetComponent<MessagePanel>() : nullptr;
    }
};

TEST_F(HubDropTest, ADroppedVideoOpensThePlayModePanelWithItsNameAndLength) {
    const fs::path clip = MakeClip();
    Drop(clip);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Message(), nullptr);
    const PlayModePanel& panel = *SearchWebScene::I()->playModePanel;
    // The title is the file's name without its extension.
    EXPECT_EQ(panel.videoTitle->text, "My Clip");
    EXPECT_EQ(panel.timeText->text, "0:03");
    // The video gets an id of the library's own, which replaces the "korvDemo001" saved by the
    // fixture.
    const std::string vid = EJSaveData::GetString(SaveKey::vid);
    EXPECT_TRUE(VideoLibrary::IsVideoID(vid)) << vid;
    ASSERT_TRUE(VideoLibrary::Find(vid)) << "the video is in the library";
    EXPECT_EQ(VideoLibrary::Find(vid)->origin, "library");
    // The encoded length need not be exactly 3 s, since picture and sound end on frames of
    // different lengths.
    EXPECT_NEAR(EJSaveData::GetFloat(SaveKey::vSec), 3.0f, 0.1f);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vTitle), "My Clip");

    // The Local tab lists it under its name and length at once, with a picture taken from it, and
    // again when the hub is opened anew.
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "hub opened again" : "just dropped");
        if (reopened) {
            engine::SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
            ASSERT_TRUE(runtime->RunUntil([] { return SearchWebScene::I() != nullptr; }, 30));
        }
        VideoNode* row = nullptr;
        for (VideoNode* node : SearchWebScene::I()->scrollNodePanel->Nodes())
            if (node->vid == vid) row = node;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->title->text, "My Clip");
        EXPECT_EQ(row->time->text, "0:03");
        // The row is there before its picture, which arrives some frames later.
        ASSERT_TRUE(runtime->RunUntil(
            [row] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return row->thumbnail->texture != nullptr;
            },
            30 * 60));
        EXPECT_EQ(row->thumbnail->texture->width(), 160);
        EXPECT_EQ(row->thumbnail->texture->height(), 120);
    }
    EXPECT_TRUE(fs::exists(VideoThumbnail::CachePath(vid)));
}

TEST_F(HubDropTest, AFileThatIsNoVideoGetsAMessageWhyAndChangesNothing) {
    std::ofstream(dir.path() / "notes.txt") << "these are my notes, not a video";
    // The same text under a video's extension: the name alone must not get a file accepted.
    // "gone.mp4" is never written, which gives the third case.
    std::ofstream(dir.path() / "notes.mp4") << "these are my notes, not a video";
    const struct {
        const char* file;
        const char* head;
        const char* because;
    } cases[] = {
        {"notes.txt", "Not a video", "\"notes.txt\" is not a video this game can play."},
        {"notes.mp4", "Not a video", "\"notes.mp4\" is not a video this game can play."},
        {"gone.mp4", "Cannot read the file", "\"gone.mp4\" cannot be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Drop(dir.path() / c.file);
        MessagePanel* message = Message();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->headLine->text, c.head);
        // Only a part of the message is compared, so it may say more than the reason.
        EXPECT_NE(message->message->text.find(c.because), std::string::npos) << message->message->text;
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(EJSaveData::GetString(SaveKey::vid), "korvDemo001");
        EXPECT_EQ(EJSaveData::GetString(SaveKey::vTitle), "Demo");
        EXPECT_EQ(LibraryFileCount(), 0u);
        // Closes the message and waits until it is gone, because the next Drop would otherwise
        // take it for its own answer.
        message->OnAction();
        ASSERT_TRUE(runtime->RunUntil([] { return Message() == nullptr; }, 10));
    }
}

// Adds nothing but a suite name, by which the chooser tests can be picked out with a gtest filter.
class VideoFileChooserTest : public HubDropTest {};

TEST_F(VideoFileChooserTest, WithoutAChooserTheLocalTabHasNoFileButton) {
    // The fixture has already opened a hub with the usual factory, so the scene is loaded again to
    // make this one count.
    SearchWebScene::makeFileChooser = [] { return std::unique_ptr<VideoFileChooser>(); };
    engine::SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
    // Waiting for a hub without a chooser also tells the new hub from an earlier one that had a
    // chooser.
    ASSERT_TRUE(runtime->RunUntil([] { return SearchWebScene::I() && !SearchWebScene::I()->fileChooser; }, 30));
    runtime->RunFrames(2);
    // Put back here because the fixture's destructor does not touch this factory.
    SearchWebScene::makeFileChooser = nullptr;
    EXPECT_NE(engine::GameObject::Find("tabLocal"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("bOpenFile"), nullptr);
}

TEST_F(VideoFileChooserTest, AFileOpenedInGtksDialogGoesTheWayOfADroppedOne) {
    // The cast gives null both when the hub has no chooser and when it has one of another kind.
    auto* chooser = dynamic_cast<GtkVideoFileChooser*>(SearchWebScene::I()->fileChooser.get());
    if (!chooser) {
        const char* why = GtkVideoFileChooser::Available() ? "GTK cannot open the display: run under xvfb-run"
                                                           : "this build has no GTK";
        SKIP_UNLESS_REQUIRED(why);
    }
    const fs::path clip = MakeClip();
    ASSERT_NE(engine::GameObject::Find("bOpenFile"), nullptr) << "offline, the hub shows the Local tab";

    // Cancelled: nothing changes.
    Click("bOpenFile");
    ASSERT_TRUE(chooser->isOpen());
    chooser->CancelForTests();
    runtime->RunFrames(2);
    EXPECT_FALSE(chooser->isOpen());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(LibraryFileCount(), 0u);

    Click("bOpenFile");
    ASSERT_TRUE(chooser->isOpen());
    ASSERT_TRUE(chooser->ChooseForTests(clip.string()));
    ASSERT_TRUE(runtime->RunUntil(
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Unlike Drop, this waits for the panel alone, so a message refusing the file would
            // let the wait run out and fail the test.
            return PanelShown() && !engine::GameObject::Find("PanelWaitMask");
        },
        30 * 60));
    EXPECT_FALSE(chooser->isOpen());
    EXPECT_EQ(Message(), nullptr);
    const PlayModePanel& panel = *SearchWebScene::I()->playModePanel;
    EXPECT_EQ(panel.videoTitle->text, "My Clip");
    EXPECT_EQ(panel.timeText->text, "0:03");
    const std::string vid = EJSaveData::GetString(SaveKey::vid);
    ASSERT_TRUE(VideoLibrary::Find(vid));
    EXPECT_EQ(VideoLibrary::Find(vid)->origin, "library");
    // Exactly one file: the cancelled dialog added nothing and the chosen clip was taken in once.
    EXPECT_EQ(LibraryFileCount(), 1u);
}

}  // namespace
}  // namespace korvane::test
