#pragma once

namespace engine {

class RectTransform;
class Transform;

// Lays out layout groups and content size fitters under a root: sizes are gathered from the
// leaves up (graphics' preferred sizes, layout elements, nested groups), then fitters size their
// elements and groups place their children from the root down.
class LayoutRebuilder {
public:
    static void Rebuild(Transform& root);

    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    // What an element asks of a layout group along one axis (0 horizontal, 1 vertical).
    static Sizes SizesOf(RectTransform& rt, int axis);
};

}  // namespace engine
