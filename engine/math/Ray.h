#pragma once
#include "engine/math/Vector3.h"

namespace engine {

// A half-line from `origin` along `direction` (normalised on construction).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A plane through the point `normal * -distance`, as the mainstream engine stores it.
struct Plane {
    Vector3 normal;
    float distance = 0;

    Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    // The distance along the ray to the plane; false when the ray is parallel to it or points away.
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = Vector3::Dot(ray.direction, normal);
        const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
        if (along > -1e-6f && along < 1e-6f) {
            enter = 0;
            return false;
        }
        enter = toPlane / along;
        return enter > 0;
    }
};

}  // namespace engine
