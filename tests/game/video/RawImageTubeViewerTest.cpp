/*
 * Drives the video preview with a scripted stream player and counts its preloads to see when
 * playback is requested. The fixture builds both components in a scene; the tests then toggle the
 * viewer, step frames at 60 a second and set the picture's state by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/persistence/EJSaveData.h"
#include "game/video/RawImageTubeViewer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ScriptedStreamPlayer.h"

namespace {

using korvane::EJSaveData;
using korvane::RawImageTubeViewer;
using korvane::test::ScriptedStreamPlayer;

struct RawImageTubeViewerTest : ::testing::Test {
    korvane::test::HeadlessApp app;
    ScriptedStreamPlayer* stream = nullptr;
    RawImageTubeViewer* viewer = nullptr;

    RawImageTubeViewerTest() {
        // The video id must be saved before the scene loads, since the preloaded address is built
        // from it.
        EJSaveData::ResetForTests();
        EJSaveData::SetString("vid", "korvDemo001");
        engine::SceneManager::Register("Preview", [this] {
            engine::GameObject* object = engine::GameObject::Create("preview");
            stream = object->AddComponent<ScriptedStreamPlayer>();
            viewer = object->AddComponent<RawImageTubeViewer>();
        });
        engine::SceneManager::LoadScene("Preview");
        app.RunFrames(1);
    }
    ~RawImageTubeViewerTest() override { EJSaveData::ResetForTests(); }
};

TEST_F(RawImageTubeViewerTest, EnabledInTheFirstFifthOfASecondItWaitsForTheNextEnable) {
    // About half a second passes without a preload: the first enable came too early and is not
    // made up for later, only by enabling again.
    app.RunFrames(30);
    EXPECT_TRUE(stream->preloads.empty());
    viewer->SetEnabled(false);
    viewer->SetEnabled(true);
    ASSERT_EQ(stream->preloads.size(), 1u);
    EXPECT_EQ(stream->preloads[0], "https://youtube.com/watch?v=korvDemo001");
}

TEST_F(RawImageTubeViewerTest, RetriesWhileNotPlayingAndEndsBeforeTheEnd) {
    app.RunFrames(15);
    viewer->SetEnabled(false);
    viewer->SetEnabled(true);
    EXPECT_EQ(stream->preloads.size(), 1u);
    // Long enough for one retry but too short for a second, which would need at least 10 s.
    app.RunFrames(60 * 6 + 1);
    EXPECT_EQ(stream->preloads.size(), 2u) << "played again after 5 to 6 s";

    stream->picture->playing = true;
    stream->picture->t = 10.0;
    app.RunFrames(60 * 10);
    EXPECT_EQ(stream->preloads.size(), 2u) << "no retry while it plays";
    stream->picture->t = 59.8;  // length 60: 0.2 s before the end
    app.RunFrames(1);
    EXPECT_FALSE(stream->picture->isPlaying());
    // The picture is stopped again, as in the retry case above, and 10 s would be ample for a
    // retry, so the unchanged count shows that the ending cancelled retrying.
    app.RunFrames(60 * 10);
    EXPECT_EQ(stream->preloads.size(), 2u) << "the preview ended";

    viewer->SetEnabled(false);
    EXPECT_FALSE(stream->sound->isPlaying());
}

}  // namespace
