/*
 * Checks the conversion between screen points, world points and a video rectangle's integer data
 * coordinates, where 0 to 999 spans each side and picked results stay within 40 to 959. The
 * fixture builds a camera and a rectangle before each test. Tests project known world points to
 * the screen, or move the rectangle, then compare the picked coordinates with hand-computed ones.
 */
#include "game/playfield/VideoAreaPicker.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/sheet/Note.h"
#include "tests/support/HeadlessApp.h"

namespace korvane {
namespace {

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

// A 16 x 9 video rectangle seen by a perspective main camera, its corner at world (-8, -4.5, 0).
class VideoAreaPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        rect = engine::GameObject::Create("video")->transform();
        rect->SetPosition({-8, -4.5f, 0});
        // The area refers to the transform, so a test that later moves, turns or scales it needs
        // no new area.
        area = {rect, 16, 9};
    }

    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }

    // At 1920 x 1080 the screen point (960, 540) is the centre, straight along the camera's axis.
    test::HeadlessApp app{1.0 / 60, 1920, 1080};
    engine::Camera* camera = nullptr;
    engine::Transform* rect = nullptr;
    VideoRect area;
};

TEST_F(VideoAreaPickerTest, CornersGiveTheEdges) {
    EXPECT_EQ(VideoAreaPicker::GetDataI2byScreenP(ScreenOf({-8, -4.5f, 0}), area), Vector2Int(40, 40));
    EXPECT_EQ(VideoAreaPicker::GetDataI2byScreenP(ScreenOf({8, 4.5f, 0}), area), Vector2Int(959, 959));
    // Each axis is clamped on its own: far left gives 40, far above gives 959.
    EXPECT_EQ(VideoAreaPicker::GetDataI2byScreenP({-5000, 99999}, area), Vector2Int(40, 959));
}

TEST_F(VideoAreaPickerTest, DataCoordinatesRoundTripThroughTheWorld) {
    const Note note{Note::Type::Tap, 0, 300, 700, 0, 0};
    const Vector2 world = note.GetWorldP2(area);
    EXPECT_NEAR(world.x, -8 + 300 / 999.0f * 16, 1e-4f);
    EXPECT_NEAR(world.y, -4.5f + 700 / 999.0f * 9, 1e-4f);
    // Data coordinates are integers, so the way back may be off by one.
    const Vector2Int back = VideoAreaPicker::GetDataI2byWorldP(note.GetWorldP2(area), area);
    EXPECT_NEAR(back.x, 300, 1);
    EXPECT_NEAR(back.y, 700, 1);
}

TEST_F(VideoAreaPickerTest, RotatedAndScaledRectangles) {
    rect->SetPosition({0, 0, 0});
    rect->SetLocalScale({0.5f, 0.5f, 1});
    rect->SetRotation(engine::Quaternion::Euler(0, 0, 90));
    const Vector2 world = Note::GetWorldP2({999, 0}, area);  // the lower-right corner, turned to point up
    EXPECT_NEAR(world.x, 0, 1e-4f);
    EXPECT_NEAR(world.y, 8, 1e-4f);
    // Half scale makes the turned width 8, so height 4 is halfway: 0.5 * 999 = 499.5, cut to 499.
    // The other axis is at 0 and rises to 40.
    EXPECT_EQ(VideoAreaPicker::GetDataI2byWorldP({0, 4}, area), Vector2Int(499, 40));
}

TEST_F(VideoAreaPickerTest, EmptyRectanglesAndMissedPlanesStayWithinTheEdges) {
    EXPECT_EQ(VideoAreaPicker::GetDataI2byScreenP({960, 540}, VideoRect{rect, 0, 0}), Vector2Int(959, 959));
    rect->SetRotation(engine::Quaternion::Euler(0, 90, 0));  // edge-on to the camera
    // The centre ray runs parallel to the turned plane and never meets it, which gives the lower
    // edges.
    EXPECT_EQ(VideoAreaPicker::GetDataI2byScreenP({960, 540}, area), Vector2Int(40, 40));
}

}  // namespace
}  // namespace korvane
