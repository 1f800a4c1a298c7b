// A play whose video cannot prepare says why on the loading panel: a file on this machine that cannot
// be decoded at once and for good (only Cancel is left), a stream after each failed attempt while
// the attempts go on. Both the first play of a video (the generator prepares it) and a replay of a
// stored sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/discovery/SearchWebScene.h"
#include "game/platform/VideoLibrary.h"
#include "game/session/LoadingPanel.h"
#include "tests/support/PlaySceneSession.h"
#include "tests/support/ScopedBuildSetting.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

const char* kLookupError = "ERROR: [youtube] aaaaaaaaaaa: Unable to download API page: Name or service not known";

// The active label's text; empty when it is hidden or missing.
std::string Shown(const char* name) {
    engine::GameObject* object = engine::GameObject::Find(name);
    auto* text = object && object->activeInHierarchy() ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "";
}

TEST(LoadingFailureTest, TheLoadingPanelSaysWhyTheVideoDoesNotPrepare) {
    const std::string sheet = test::PlaySceneSession::TapSheet({2000}, 5000);
    const struct {
        const char* name;
        std::string vid;
        bool brokenFile;  // else a stream whose lookup fails
        std::string sheet;
        std::string language;
        const char* cannotPlay;  // the headline of a final failure; empty for a stream
    } cases[] = {
        {"a broken library file, first play", "brokenfile1", true, "", "en_US.UTF-8", "This video cannot be played"},
        {"a broken library file, stored sheet", "brokenfile1", true, sheet, "ja_JP.UTF-8",
         "このビデオは再生できません"},
        {"a stream without network, first play", "aaaaaaaaaaa", false, "", "en_US.UTF-8", ""},
        {"a stream without network, stored sheet", "aaaaaaaaaaa", false, sheet, "en_US.UTF-8", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::PlaySceneSession::Options options;
        options.vid = c.vid;
        options.sheet = c.sheet;
        options.language = c.language;
        test::PlaySceneSession session(options);
        const fs::path tool = session.app().dataDir().path() / "yt-dlp";
        std::ofstream(tool) << "#!/bin/sh\necho '" << kLookupError << "' >&2\nexit 1\n";
        fs::permissions(tool, fs::perms::owner_all);
        test::ScopedBuildSetting ytDlp("ytDlpPath", tool.string());
        if (c.brokenFile) {
            fs::create_directories(VideoLibrary::LibraryFolder());
            std::ofstream(fs::path(VideoLibrary::LibraryFolder()) / (c.vid + ".mp4")) << "damaged on disk";
        }
        bool cancelled = false;
        SearchWebScene::SetExitWithoutHub([&](Game::Mode) { cancelled = true; });
        session.Load();
        // Real time between frames for the lookup's child process.
        auto until = [&](const std::function<bool()>& done, int frames) {
            return session.RunUntil(
                [&] {
                    if (done()) return true;
                    if (!c.brokenFile) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return false;
                },
                frames);
        };
        ASSERT_TRUE(until([] { return !Shown("textFailure").empty(); }, c.brokenFile ? 15 : 5000))
            << "no reason shown; the panel shows " << Shown("textPercentage");
        if (c.brokenFile) {
            EXPECT_NE(Shown("textFailure").find("Invalid data"), std::string::npos) << Shown("textFailure");
            EXPECT_EQ(Shown("textCannotPlay"), c.cannotPlay);
            const std::string percentage = Shown("textPercentage");
            session.driver().RunFrames(600);
            EXPECT_EQ(Shown("textPercentage"), percentage) << "no attempt is made again";
        } else {
            EXPECT_NE(Shown("textFailure").find(kLookupError), std::string::npos) << Shown("textFailure");
            EXPECT_EQ(Shown("textCannotPlay"), "") << "a stream may come back";
            const float ratio = LoadingPanel::I->GetRatio();
            session.driver().RunFrames(300);
            EXPECT_GT(LoadingPanel::I->GetRatio(), ratio) << "the attempts go on";
            EXPECT_NE(Shown("textFailure").find(kLookupError), std::string::npos) << "kept through the next attempt";
        }
        EXPECT_EQ(engine::GameObject::Find("btnPlay"), nullptr) << "nothing to play";
        session.driver().Click("btnCancel");
        EXPECT_TRUE(cancelled);
        SearchWebScene::SetExitWithoutHub(nullptr);
    }
}

}  // namespace
}  // namespace korvane
