#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

// Sizes its own element to its content: the preferred (or minimum) size its layout group or
// graphic reports, per axis. A scroll view's content uses it to grow with its list.
class ContentSizeFitter : public Behaviour {
public:
    enum class Fit { Unconstrained, MinSize, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    ContentSizeFitter() { LayoutRebuilder::Track(this); }
    ~ContentSizeFitter() override { LayoutRebuilder::Untrack(this); }
};

}  // namespace engine
