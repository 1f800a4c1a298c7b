#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// Applies to an element and everything under it: `alpha` multiplies their colours, a group that
// is not `interactable` disables its selectables, and one that does not block raycasts lets
// pointers through to whatever lies below.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // The combined values of every enabled group above `t` (inclusive).
    static float AlphaAt(const Transform* t);
    static bool InteractableAt(const Transform* t);
    static bool BlocksRaycastsAt(const Transform* t);
};

}  // namespace engine
