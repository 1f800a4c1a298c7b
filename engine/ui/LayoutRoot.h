#pragma once
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutError.h"

namespace engine {

// Marks the root of a tree built from a layout file and keeps the layout's name for messages.
// Components bind their fields to the layout's elements by name through it when they wake:
// the layout's own component through LayoutBehaviour, a scene's controller through the root of
// the layout it shows on (`textLevel = hud->FindChild<Text>("textLevel")`).
class LayoutRoot : public Component {
public:
    std::string layoutName;

    // The element `name` (a descendant of the root, or a path "a/b") with its component T; a missing
    // element, or one without T, is a LayoutError naming the layout and the element.
    template<class T>
    T* FindChild(std::string_view name) const {
        if (T* found = FindOptional<T>(name)) return found;
        throw LayoutError(layoutName, MissingElement(name));
    }
    // The same for an element the layout may leave out: null when it is not there.
    template<class T>
    T* FindOptional(std::string_view name) const {
        return Component::FindChild<T>(name);
    }

    static std::string MissingElement(std::string_view name) {
        return "no element \"" + std::string(name) + "\" with the component the code expects";
    }
};

}  // namespace engine
