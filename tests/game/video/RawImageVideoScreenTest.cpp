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

}  // namespace
