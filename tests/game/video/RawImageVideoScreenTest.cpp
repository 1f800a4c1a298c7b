#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/video/RawImageVideoScreen.h"
#include "tests/support/HeadlessApp.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using korvane::RawImageVideoScreen;

struct RawImageVideoScreenTest : ::testing::Test {
    korvane::test::HeadlessApp app;
    engine::VideoPlayer* player = nullptr;
    RectTransform* area = nullptr;
    engine::RawImage* image = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* label = nullptr;
    RawImageVideoScreen* screen = nullptr;

    RawImageVideoScreenTest() {
        GameObject* video = GameObject::Create("video");
        video->AddComponent<engine::AudioSource>();
        player = video->AddComponent<engine::VideoPlayer>();
        player->url = KORVANE_DEMO_MEDIA_DIR "/korvDemo001.mp4";

        auto* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        // A 4:3 area for a 16:9 video.
        GameObject* object = GameObject::CreateWith<RectTransform>("screen", canvas->transform());
        area = object->transformAs<RectTransform>();
        area->SetSizeDelta({480, 360});
        image = object->AddComponent<engine::RawImage>();
        slider = GameObject::CreateWith<RectTransform>("slider", canvas->transform())->AddComponent<engine::Slider>();
        label = GameObject::CreateWith<RectTransform>("time", canvas->transform())->AddComponent<engine::Text>();
        screen = object->AddComponent<RawImageVideoScreen>();
        screen->slider = slider;
        screen->textTime = label;
    }
};

TEST_F(RawImageVideoScreenTest, StaysBlackUntilThePictureComesThenFitsItsAspect) {
    app.RunFrames(2);
    EXPECT_EQ(image->color, engine::Color::black);
    EXPECT_FALSE(image->texture);
    screen->player = player;
    player->Prepare();
    app.RunFrames(5);
    EXPECT_FALSE(image->texture) << "prepared but not playing";
    player->Play();
    ASSERT_TRUE(app.RunUntil([&] { return image->texture != nullptr; }, 10));
    EXPECT_EQ(image->texture, player->texture());
    EXPECT_EQ(image->color, engine::Color::white);
    // 640 x 360 into 480 x 360: scale 0.75, so 480 x 270, centred.
    EXPECT_FLOAT_EQ(area->rect().width, 480.0f);
    EXPECT_FLOAT_EQ(area->rect().height, 270.0f);
    EXPECT_FLOAT_EQ(area->anchoredPosition().y, 0.0f);
}

TEST_F(RawImageVideoScreenTest, ShowsProgressAndTheRemainingTime) {
    screen->player = player;
    player->Play();
    app.RunFrames(61);  // prepared in the first frame, then 1 s of play
    EXPECT_NEAR(slider->value(), 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(label->text, "0:59");
    app.RunFrames(60 * 59);
    EXPECT_NEAR(slider->value(), 1.0f, 1e-3f);
    EXPECT_EQ(label->text, "0:00");
}

// The picture keeps the video's aspect in its area as laid out now, whatever happened since the
// fit: the window resized while the player still plays, the player stopped at the end of the play
// (its texture released, the image keeping the last picture) and the window resized after that,
// several resizes handled in one frame (a frame loop that was blocked).
TEST(RawImageVideoScreenFitTest, TheFitFollowsTheAreaAsLaidOutNowInEveryCase) {
    korvane::test::HeadlessApp app(1.0 / 60.0, 540, 960);
    GameObject* video = GameObject::Create("video");
    video->AddComponent<engine::AudioSource>();
    auto* player = video->AddComponent<engine::VideoPlayer>();
    player->url = KORVANE_DEMO_MEDIA_DIR "/korvDemo001.mp4";  // 640 x 360
    // As the play scene builds it: a camera canvas whose picture fills it.
    GameObject* canvas = GameObject::CreateWith<RectTransform>("VideoCanvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* object = GameObject::CreateWith<RectTransform>("VideoScreen", canvas->transform());
    auto* area = object->transformAs<RectTransform>();
    area->Stretch();
    auto* image = object->AddComponent<engine::RawImage>();
    auto* screen = object->AddComponent<RawImageVideoScreen>();
    screen->player = player;
    player->Play();
    ASSERT_TRUE(app.RunUntil([&] { return image->texture != nullptr; }, 30));

    auto expectFitted = [&](const char* when) {
        SCOPED_TRACE(when);
        const engine::Rect laidOut = canvas->transformAs<RectTransform>()->rect();
        const float scale = std::min(laidOut.width / 640.0f, laidOut.height / 360.0f);
        EXPECT_NEAR(area->rect().width, 640.0f * scale, 0.01f);
        EXPECT_NEAR(area->rect().height, 360.0f * scale, 0.01f);
        EXPECT_NEAR(area->anchoredPosition().x, 0.0f, 0.01f) << "centred";
        EXPECT_NEAR(area->anchoredPosition().y, 0.0f, 0.01f);
    };
    expectFitted("first fit");
    app.backend().SetScreenSize(960, 540);
    app.RunFrames(2);
    expectFitted("resized while playing");
    player->Stop();  // the end of the play
    app.RunFrames(1);
    ASSERT_TRUE(image->texture) << "the last picture stays";
    app.backend().SetScreenSize(540, 960);
    app.RunFrames(2);
    expectFitted("resized after the player stopped");
    app.backend().SetScreenSize(1600, 900);
    app.backend().SetScreenSize(700, 1400);
    app.RunFrames(2);
    expectFitted("two resizes in one frame");
}

}  // namespace
