#pragma once
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view of the scene. Its projection works without any renderer, so touches are judged headless:
// view space looks down -z (OpenGL), screen space is pixels from the bottom-left of the screen,
// viewport space is 0..1 over the camera's rectangle, and z is the depth along forward in world units.
class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half height in world units
    Rect rect{0, 0, 1, 1};       // normalised viewport on the screen
    float depth = 0;             // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::Depth;
    Color backgroundColor{0, 0, 0, 1};
    int cullingMask = -1;  // layers drawn: bit n for layer n

    Rect pixelRect() const;
    float aspect() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // `screen.z` is the depth along forward; 0 maps every point to the camera position.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras in the order they were enabled.
    static std::span<Camera* const> allCameras() { return cameras_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float FocalLength() const;  // 1 / tan(fov / 2)
    static inline std::vector<Camera*> cameras_;
};

}  // namespace engine
