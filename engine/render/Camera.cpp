/*
 * Converts points between world, viewport and screen space, and derives the view and projection
 * matrices from the transform, the lens fields and the current screen size. The screen conversions
 * chain through viewport space, so the perspective and orthographic cases are told apart only in
 * the world and viewport steps. Nothing is cached, so a resized screen or a moved camera counts
 * from the next call. The enable and disable hooks keep the shared list that main() searches.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/math/Mathf.h"

namespace engine {

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// Scale for the vertical axis: 60 degrees gives 1 / tan(30) = 1.732. Horizontal uses divide it by
// the aspect.
float Camera::FocalLength() const {
    return 1.0f / static_cast<float>(std::tan(static_cast<double>(fieldOfView * 0.5f * Mathf::Deg2Rad)));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    const Vector3 d = world - t->position();
    const float vx = Vector3::Dot(d, t->right());
    const float vy = Vector3::Dot(d, t->up());
    const float vz = Vector3::Dot(d, t->forward());
    if (orthographic) {
        return {0.5f + 0.5f * vx / (orthographicSize * aspect()), 0.5f + 0.5f * vy / orthographicSize, vz};
    }
    // Only a depth of exactly zero is caught here. A point behind the camera has a negative vz,
    // which mirrors x and y, so callers must check the sign of z.
    if (vz == 0) return {0, 0, 0};
    const float f = FocalLength();
    return {0.5f + 0.5f * (f / aspect()) * vx / vz, 0.5f + 0.5f * f * vy / vz, vz};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + r.width * viewport.x, r.y + r.height * viewport.y, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    return {r.width != 0 ? (screen.x - r.x) / r.width : 0, r.height != 0 ? (screen.y - r.y) / r.height : 0, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform* t = transform();
    const float depthAlong = viewport.z;
    float vx, vy;
    if (orthographic) {
        vx = (2 * viewport.x - 1) * orthographicSize * aspect();
        vy = (2 * viewport.y - 1) * orthographicSize;
    } else {
        const float f = FocalLength();
        // Inverts the projection: with a 60 degree view at depth 10, the top edge (y = 1) lies 10
        // / 1.732 = 5.77 units above the axis.
        vx = (2 * viewport.x - 1) * depthAlong * aspect() / f;
        vy = (2 * viewport.y - 1) * depthAlong / f;
    }
    return t->position() + t->right() * vx + t->up() * vy + t->forward() * depthAlong;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const Vector3 viewport = ScreenToViewportPoint(screen);
    if (orthographic) {
        const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
        return Ray(origin, transform()->forward());
    }
    // The near-plane point only sets the direction; the ray starts at the camera itself.
    // Orthographic rays are parallel, so theirs start on the near plane instead.
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    return Ray(transform()->position(), onNear - transform()->position());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // View space looks down -z, so a point 5 units ahead must land at z = -5. The unit scale below
    // keeps the object's own scale out of the view.
    const Matrix4x4 flipZ = Matrix4x4::Scale({1, 1, -1});
    return flipZ * Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float halfW = orthographicSize * aspect();
        return Matrix4x4::Ortho(-halfW, halfW, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Camera* Camera::main() {
    for (Camera* camera : cameras_)
        if (camera->CompareTag("MainCamera") && !camera->destroyRequested()) return camera;
    return nullptr;
}

void Camera::OnEnable() { cameras_.push_back(this); }

// The list holds raw pointers, so an entry left behind would dangle once its camera is gone.
void Camera::OnDisable() { std::erase(cameras_, this); }

}  // namespace engine
