/*
 * Combines the enabled groups on the path from a transform up to its topmost ancestor: alphas
 * multiply, while a single refusal of interaction or raycasts settles the answer for everything
 * below it.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine {

// Groups of 0.5 and 0.4 give 0.2; without groups the result is 1.
float CanvasGroup::AlphaAt(const Transform* t) {
    float a = 1;
    for (; t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
    return a;
}

bool CanvasGroup::InteractableAt(const Transform* t) {
    for (; t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const Transform* t) {
    for (; t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts)
            return false;
    return true;
}

}  // namespace engine
