#include "game/playfield/VideoAreaPicker.h"

#include "engine/core/Transform.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "game/sheet/Note.h"

namespace korvane {

using engine::Vector2;
using engine::Vector3;

namespace {

// local / size * 999 kept within the edges, then truncated; an empty rectangle gives an edge
// (0 / 0, which is NaN, the low one).
int DataCoordinate(float local, float size) {
    const float value = local / size * Note::metaRange;
    if (!(value > Note::edge)) return static_cast<int>(Note::edge);
    if (value > Note::metaRange - Note::edge) return static_cast<int>(Note::metaRange - Note::edge);
    return static_cast<int>(value);
}

// Where the screen point's ray meets the rectangle's plane, in the rectangle's local space; as
// the UI's screen-to-rectangle conversion, without a camera the ray starts 100 units in front of
// the screen point and runs along +z.
Vector3 ScreenToLocal(Vector2 screenP2, const engine::Transform& rect) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Ray ray = camera ? camera->ScreenPointToRay(Vector3(screenP2.x, screenP2.y, 0))
                                   : engine::Ray(Vector3(screenP2.x, screenP2.y, -100), Vector3::forward);
    const engine::Plane plane(rect.rotation() * Vector3::back, rect.position());
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return Vector3::zero;
    return rect.InverseTransformPoint(ray.GetPoint(enter));
}

}  // namespace

engine::Vector2Int VideoAreaPicker::GetDataI2byScreenP(Vector2 screenP2, const VideoRect& videoRect) {
    const Vector3 local = ScreenToLocal(screenP2, *videoRect.transform);
    return {DataCoordinate(local.x, videoRect.width), DataCoordinate(local.y, videoRect.height)};
}

engine::Vector2Int VideoAreaPicker::GetDataI2byWorldP(Vector2 wp2, const VideoRect& videoRect) {
    const engine::Camera* camera = engine::Camera::main();
    const Vector3 screen = camera ? camera->WorldToScreenPoint(Vector3(wp2.x, wp2.y, 0)) : Vector3(wp2.x, wp2.y, 0);
    return GetDataI2byScreenP({screen.x, screen.y}, videoRect);
}

}  // namespace korvane
