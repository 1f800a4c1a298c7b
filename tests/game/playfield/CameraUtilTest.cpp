// The camera rig: composing the base pose, offsets and shake; fitting viewports.
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "game/playfield/CameraUtil.h"
#include "game/session/MultiTouch.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

// Drives a camera rig on a headless app and checks the pose it shows, the decay of its offsets,
// its shake and its viewport fitting. The constructor builds one object holding both Camera and
// CameraUtil, then runs a frame so the rig has taken over the pose before a test body starts.
// Tests set the rig's static state, run frames and read the camera's transform back.
class CameraUtilTest : public ::testing::Test {
protected:
    CameraUtilTest() {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({1, 2, -15});
        camera = go->AddComponent<Camera>();
        rig = go->AddComponent<CameraUtil>();
        app.RunFrames(1);
    }
    HeadlessApp app;
    Camera* camera = nullptr;
    CameraUtil* rig = nullptr;
};

TEST_F(CameraUtilTest, TakesTheCamerasPoseAsItsBase) {
    EXPECT_EQ(CameraUtil::I, rig);
    EXPECT_EQ(CameraUtil::main, camera);
    EXPECT_EQ(CameraUtil::p, Vector3(1, 2, -15));
    EXPECT_EQ(CameraUtil::offsetRecover, 0.03125f);
}

TEST_F(CameraUtilTest, TheSessionsTouchQueriesUseTheRigsCameraWhileItLives) {
    EXPECT_EQ(MultiTouch::camera, camera);
    // Camera and rig sit on the object destroyed here, so the checks below read only the static
    // pointers.
    GameObject::Destroy(rig->gameObject());
    app.RunFrames(1);
    EXPECT_EQ(CameraUtil::main, nullptr);
    EXPECT_EQ(MultiTouch::camera, nullptr);
}

TEST_F(CameraUtilTest, AMediumShakeMovesTheAnglesForSixFrames) {
    CameraUtil::ShakeM();
    std::vector<Vector3> angles;
    std::vector<float> powers;
    for (int i = 0; i < 10; ++i) {
        app.RunFrames(1);
        angles.push_back(rig->shakeR);
        powers.push_back(rig->shakePower);
    }
    // Power starts at 1 and loses 0.1875 a frame: 0.8125 after the first, 0.0625 after the fifth,
    // then it stops at 0 instead of going negative. These values are exact in binary, so plain
    // equality works.
    const std::vector<float> expected = {0.8125f, 0.625f, 0.4375f, 0.25f, 0.0625f, 0, 0, 0, 0, 0};
    EXPECT_EQ(powers, expected);
    // The sixth frame still changes the angles although its power is already 0; from then on they
    // hold.
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(angles[i] == angles[i - 1]) << i;
    for (int i = 6; i < 10; ++i) EXPECT_EQ(angles[i], angles[5]) << i;
    // The camera shows the base pose turned by the shake.
    const Quaternion shown = camera->transform()->rotation();
    const Quaternion expectedRotation = CameraUtil::q * CameraUtil::qOffset * Quaternion::Euler(rig->shakeR);
    EXPECT_NEAR(Quaternion::Angle(shown, expectedRotation), 0, 0.01f);
}

TEST_F(CameraUtilTest, OffsetsDecayTowardTheBasePose) {
    CameraUtil::pOffset = Vector3(0, 3.2f, 0);
    CameraUtil::qOffset = Quaternion::Euler(0, 0, 20);
    app.RunFrames(1);
    // The frame shows the full offset, 2 + 3.2 = 5.2, and only then shrinks it by 1/32, leaving
    // 3.1 for the next.
    EXPECT_NEAR(camera->transform()->position().y, 5.2f, 1e-4f);
    EXPECT_NEAR(CameraUtil::pOffset.y, 3.2f * (1 - 0.03125f), 1e-5f);
    app.RunFrames(400);
    EXPECT_NEAR(camera->transform()->position().y, 2, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(CameraUtil::qOffset, Quaternion::identity), 0, 0.01f);
}

TEST_F(CameraUtilTest, FitsADesignAreaWholeAndCentred) {
    Screen::SetSize(540, 960);
    float scale = 0;
    Rect r = CameraUtil::calc_aspect(540, 960, scale);
    EXPECT_EQ(r, Rect(0, 0, 1, 1));
    EXPECT_EQ(scale, 1);
    r = CameraUtil::calc_aspect(960, 540, scale);  // a landscape area on a portrait screen: bars above and below
    // The scale is the smaller of 540/960 and 960/540, so 0.5625. The area is then 540 * 0.5625 =
    // 303.75 high, 0.3164 of the screen's 960, and the rest is split evenly.
    EXPECT_NEAR(r.y, (1 - 0.31640625f) * 0.5f, 1e-6f);
    EXPECT_NEAR(r.height, 0.31640625f, 1e-6f);
    EXPECT_NEAR(scale, 540.0f / 960.0f, 1e-6f);
    r = CameraUtil::calc_aspect(270, 960, scale);  // narrower: bars at the sides
    // Height limits the scale to 1 here, so 270 of 540 pixels are used and a quarter is left on
    // each side.
    EXPECT_NEAR(r.x, 0.25f, 1e-6f);
    EXPECT_NEAR(r.width, 0.5f, 1e-6f);
    EXPECT_EQ(scale, 1);
}

}  // namespace
}  // namespace korvane::test
