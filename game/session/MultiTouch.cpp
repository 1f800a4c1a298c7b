/*
 * Converts between world points and screen pixels through one shared camera pointer and tests this
 * frame's touches in pixels. Each query answers false or a zero vector while no camera is set.
 */
#include "game/session/MultiTouch.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/Engine.h"

namespace korvane {

bool MultiTouch::Check(bool press, Vector3 wp, float r) {
    if (!camera) return false;
    const Vector2 s = camera->WorldToScreenPoint(wp);
    // A point r units along the camera's own right axis keeps wp's depth, so its pixel distance
    // from s is r as seen there, however the camera is turned.
    const Vector2 e = camera->WorldToScreenPoint(wp + camera->transform()->right() * r);
    const float radius = Vector2::Distance(s, e);
    for (const Touch& touch : Input::touches()) {
        const bool wanted = press ? touch.phase == TouchPhase::Began
                                  : touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary;
        if (wanted && Vector2::Distance(touch.position, s) <= radius) return true;
    }
    return false;
}

Vector2 MultiTouch::WorldToScreen(Vector3 wp) { return camera ? Vector2(camera->WorldToScreenPoint(wp)) : Vector2(); }

Vector2 MultiTouch::ScreenToWorld(Vector2 sp) {
    if (!camera) return {};
    const Vector3 world = camera->ScreenToWorldPoint(Vector3(sp.x, sp.y, 0));
    const Vector3 origin = camera->transform()->position();
    return {world.x - origin.x, world.y - origin.y};
}

}  // namespace korvane
