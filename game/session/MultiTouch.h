#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace korvane {

// Queries over all of this frame's touches, through the playfield's main camera.
class MultiTouch {
public:
    // The camera of the queries: the playfield's camera rig (CameraUtil) sets its main camera here
    // when it starts and clears it when it goes; null outside a playfield scene.
    static inline engine::Camera* camera = nullptr;

    // Whether some touch of the wanted kind (press: it began this frame; otherwise: it moved or stayed)
    // lies on the screen within the screen length of r world units around the world point wp, as that
    // length appears at wp's depth. False without a camera.
    static bool Check(bool press, engine::Vector3 wp, float r);
    // The screen point (pixels) of a world point.
    static engine::Vector2 WorldToScreen(engine::Vector3 wp);
    // The world point under a screen point at depth 0, minus the camera's position (x and y): the
    // camera-relative units of the sprite buttons. Meaningful with an orthographic camera; a
    // perspective camera maps every point at depth 0 to its own position, so the result is zero.
    static engine::Vector2 ScreenToWorld(engine::Vector2 sp);
};

}  // namespace korvane
