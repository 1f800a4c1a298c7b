#pragma once

namespace engine {

class Behaviour;
class RectTransform;
class Transform;

// Lays out layout groups and content size fitters under a root: sizes are gathered from the
// leaves up (graphics' preferred sizes, layout elements, nested groups), then fitters size their
// elements and groups place their children from the root down, in hierarchy order (an element
// before its children, siblings in order). Only the elements that hold a group or a fitter are
// visited, so the parts of a tree without any (list rows, labels) cost nothing.
class LayoutRebuilder {
public:
    static void Rebuild(Transform& root);

    // Every LayoutGroup and ContentSizeFitter is known from its construction to its destruction.
    static void Track(const Behaviour* layoutComponent);
    static void Untrack(const Behaviour* layoutComponent);

    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    // What an element asks of a layout group along one axis (0 horizontal, 1 vertical).
    static Sizes SizesOf(RectTransform& rt, int axis);
};

}  // namespace engine
