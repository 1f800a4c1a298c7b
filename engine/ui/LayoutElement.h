#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// Overrides the sizes a layout group reads from an element (canvas units; negative: not set).
// An ignored element keeps its own rectangle and takes no space in the group.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace engine
