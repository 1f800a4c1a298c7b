/*
 * Plays one saved video through the video scene without a window and checks what the scene
 * reports. The video's ID goes into the save store and the callbacks into the options before the
 * scene loads, because the scene works from both. The frames then run until the end callback fills
 * `end`, and the checks read that result, the screen object and the collected progress.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/RawImage.h"
#include "game/persistence/EJSaveData.h"
#include "game/scenes/VideoPlayScene.h"
#include "tests/support/HeadlessApp.h"

namespace {

using korvane::EJSaveData;
using korvane::VideoPlayScene;

// The whole stack, headless: the bundled video resolved, prepared, played through the clock
// to its end.
TEST(VideoPlaySceneTest, PlaysTheSavedVideoFromLoadingToItsEnd) {
    korvane::test::HeadlessApp app;
    EJSaveData::ResetForTests();
    EJSaveData::SetString("vid", "korvDemo001");
    std::vector<float> progress;
    std::optional<VideoPlayScene::Result> end;
    VideoPlayScene::Options options;
    options.onProgress = [&](float ratio) { progress.push_back(ratio); };
    options.onEnd = [&](const VideoPlayScene::Result& result) { end = result; };
    VideoPlayScene::Register(options);
    engine::SceneManager::LoadScene(VideoPlayScene::kName);

    // About 3600 frames are expected, so the limit of 4000 leaves some room and still stops a
    // video that never ends.
    ASSERT_TRUE(app.RunUntil([&] { return end.has_value(); }, 4000));
    EXPECT_EQ(end->videoID, "korvDemo001");
    EXPECT_TRUE(end->ended);
    EXPECT_NEAR(end->lengthSec, 60.0f, 0.05f);
    EXPECT_NEAR(end->playedSec, 60.0f, 0.05f);
    EXPECT_NEAR(end->frames, 3600, 3) << "60 s at 60 frames per second";
    // With 60 s played, the clock should read about 59.8 s.
    EXPECT_NEAR(end->clockSec, end->playedSec - 0.2f, 0.02f) << "the clock ends on the video, less the device latency";
    const auto* screen = engine::GameObject::Find("VideoScreen");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->GetComponent<engine::RawImage>()->texture) << "the picture was on the screen";
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    EJSaveData::ResetForTests();
}

}  // namespace
