/*
 * Queues components for destruction through the Runtime and finds descendants by name in a
 * transform tree.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"

namespace engine {

void Component::RequestDestroy() {
    if (dynamic_cast<Transform*>(this)) {
        Debug::LogError("a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    destroyRequested_ = true;
    // A behaviour's coroutines stop at the request itself, before the component is queued.
    if (auto* behaviour = dynamic_cast<Behaviour*>(this)) behaviour->StopAllCoroutines();
    Runtime::I().QueueDestroy(this);
}

namespace detail {

// A child is tested before its own subtree, and that subtree before the next sibling.
Transform* FindDescendantByName(const Transform* root, std::string_view name) {
    if (!root) return nullptr;
    for (Transform* child : root->children()) {
        if (child->gameObject()->name == name) return child;
        if (Transform* deeper = FindDescendantByName(child, name)) return deeper;
    }
    return nullptr;
}

}  // namespace detail

}  // namespace engine
