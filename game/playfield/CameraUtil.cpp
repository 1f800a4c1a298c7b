/*
 * Composes the main camera's pose from a base pose, a fading offset and a shake. Start takes the
 * base from the camera itself, so a pose written to p and q earlier is lost. Other drivers then
 * write p and q, and LateUpdate applies them in the late phase.
 */
#include "game/playfield/CameraUtil.h"

#include "engine/app/Screen.h"
#include "game/playfield/ExRand.h"
#include "game/session/MultiTouch.h"

namespace korvane {

void CameraUtil::Shake(float power, float damper) {
    if (!I) return;
    I->shakePower = power;
    I->shakeDamper = damper;
}

Rect CameraUtil::calc_aspect(float width, float height, float& res_scale) {
    const float screenW = static_cast<float>(Screen::width());
    const float screenH = static_cast<float>(Screen::height());
    Rect rect(0, 0, 1, 1);
    // A 1080 x 1920 screen and a 540 x 540 design give a = 0.5625, so Rect(0, 0.21875, 1, 0.5625)
    // and scale 2.
    const float a = (screenW / screenH) / (width / height);
    if (a < 1) {
        rect = Rect(0, (1 - a) * 0.5f, 1, a);
        res_scale = screenW / width;
    } else {
        rect = Rect((1 - 1 / a) * 0.5f, 0, 1 / a, 1);
        res_scale = screenH / height;
    }
    return rect;
}

void CameraUtil::Start() {
    if (!fixedCameras.empty()) {
        const Rect rect =
            calc_aspect(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), resolutionScale);
        for (Camera* camera : fixedCameras)
            if (camera) camera->rect = rect;
    }
    I = this;
    main = Camera::main();
    MultiTouch::camera = main;
    if (main) {
        p = main->transform()->position();
        q = main->transform()->rotation();
    }
    pOffset = Vector3::zero;
    qOffset = Quaternion::identity;
    offsetRecover = 0.03125f;
}

void CameraUtil::LateUpdate() {
    if (shakePower > 0) {
        // ShakeS adds new angles for 6 frames: the power used runs 0.5, 0.40625 and so on down to
        // 0.03125.
        shakeR = shakeR * 0.5f + ExRand::UV3() * shakePower;
        shakePower = Mathf::Max(shakePower - shakeDamper, 0.0f);
    }
    if (main) main->transform()->SetPositionAndRotation(p + pOffset, q * qOffset * Quaternion::Euler(shakeR));
    const float t = Mathf::Clamp01(offsetRecover);
    pOffset += (Vector3::zero - pOffset) * t;
    qOffset = Quaternion::Lerp(qOffset, Quaternion::identity, t);
}

void CameraUtil::OnDestroy() {
    // A newer rig may have taken over in its Start; its pointers must survive the end of this one.
    if (I == this) {
        I = nullptr;
        main = nullptr;
        MultiTouch::camera = nullptr;
    }
}

}  // namespace korvane
