#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutError.h"
#include "engine/ui/LayoutRoot.h"

namespace engine {

// Base of components that bind their fields to the elements of the layout they sit on:
// `btnOk = FindChild<Button>("btnOk")` in Awake. Unlike Component::FindChild, an element that is
// missing (or lacks the component) is a LayoutError naming the layout and the element; an element
// the layout may leave out is asked for with FindOptional, which gives null instead.
class LayoutBehaviour : public Behaviour {
public:
    template<class T>
    T* FindChild(std::string_view name) const {
        if (T* found = FindOptional<T>(name)) return found;
        throw LayoutError(layoutName(), LayoutRoot::MissingElement(name));
    }
    template<class T>
    T* FindOptional(std::string_view name) const {
        return Component::FindChild<T>(name);
    }
    std::string layoutName() const {
        auto* root = gameObject()->GetComponentInParent<LayoutRoot>();
        return root ? root->layoutName : gameObject()->name;
    }
};

}  // namespace engine
