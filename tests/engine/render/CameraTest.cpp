/*
 * Checks the camera's conversions between world, screen and viewport space, and the lookup of the
 * main camera. Each test starts from the fixture's app and camera, then changes the camera's
 * viewport, rotation or enabled state. Expected values come from worked numbers, a round trip or
 * the camera's own matrices.
 */
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using korvane::test::HeadlessApp;

namespace {

// The worked example: a camera at (0, 1, -10) looking along +z, 60 degrees vertical, 1920 x 1080.
class CameraTest : public ::testing::Test {
protected:
    // Declared before the camera because members are initialised in this order: the app must exist
    // when the camera is created.
    HeadlessApp app{1.0 / 60, 1920, 1080};
    Camera* camera = [] {
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 1, -10});
        return go->AddComponent<Camera>();
    }();
};

TEST_F(CameraTest, WorldToScreenMatchesTheWorkedExamples) {
    struct Case {
        Vector3 world;
        Rect viewport;
        Vector3 expected;
    };
    // The scale at depth 1 is 540 / tan(30 degrees) = 935.307 pixels. The point is 1 right, 1 up
    // and 10 ahead, so it lands 93.5307 from the centre (960, 540). The right half moves the
    // centre to x = 1440; depth -10 flips the offset's sign.
    const Case cases[] = {
        {{1, 2, 0}, {0, 0, 1, 1}, {1053.5307f, 633.5307f, 10}},
        {{1, 2, 0}, {0.5f, 0, 0.5f, 1}, {1533.5307f, 633.5307f, 10}},  // half-width viewport on the right
        {{1, 2, -20}, {0, 0, 1, 1}, {866.4693f, 446.4693f, -10}},      // behind the camera: mirrored
    };
    for (const Case& c : cases) {
        camera->rect = c.viewport;
        const Vector3 screen = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.expected.x, 2e-3);
        EXPECT_NEAR(screen.y, c.expected.y, 2e-3);
        EXPECT_NEAR(screen.z, c.expected.z, 1e-4);
    }
}

TEST_F(CameraTest, ScreenToWorldInvertsWorldToScreenForARotatedCamera) {
    camera->transform()->SetRotation(Quaternion::Euler(20, -35, 10));
    camera->rect = {0.25f, 0.1f, 0.5f, 0.8f};
    const Vector3 points[] = {{1, 2, 3}, {-4, 0.5f, 8}, {0, 0, 0}};
    for (const Vector3& p : points) {
        const Vector3 screen = camera->WorldToScreenPoint(p);
        ASSERT_GT(screen.z, 0);
        const Vector3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        EXPECT_NEAR(back.z, p.z, 1e-3);
    }
    // A depth of 0 maps every screen point to the camera's position.
    const Vector3 atCamera = camera->ScreenToWorldPoint({100, 100, 0});
    EXPECT_NEAR((atCamera - camera->transform()->position()).magnitude(), 0, 1e-5);
}

TEST_F(CameraTest, ProjectionMatricesAgreeWithTheClosedForm) {
    camera->transform()->SetRotation(Quaternion::Euler(10, 30, 0));
    const Vector3 world{2, 3, 4};
    const Vector3 view = camera->worldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = camera->projectionMatrix() * Vector4(view.x, view.y, view.z, 1.0f);
    const Vector3 viewport = camera->WorldToViewportPoint(world);
    // Dividing by w gives -1 to 1 across the viewport, mapped here to 0 to 1; w itself is the
    // depth.
    EXPECT_NEAR(0.5f + 0.5f * clip.x / clip.w, viewport.x, 1e-5);
    EXPECT_NEAR(0.5f + 0.5f * clip.y / clip.w, viewport.y, 1e-5);
    EXPECT_NEAR(clip.w, viewport.z, 1e-4);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), camera);
    GameObject::Create("other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    // The other camera is enabled but untagged, so main() finds none while allCameras() still
    // counts it.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

}  // namespace
