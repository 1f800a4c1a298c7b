#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Places its active children in a row (horizontal) or a column (vertical), first child at the
// start (left, or top), `spacing` apart inside `padding`. When a group controls its children's
// size on an axis it sets it from their preferred sizes (stretched to the free space when forced
// to expand); otherwise the children keep their sizes. `childAlignment` places the children when
// they do not fill the group.
class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    bool vertical() const { return vertical_; }
    ~LayoutGroup() override { LayoutRebuilder::Untrack(this); }

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) { LayoutRebuilder::Track(this); }

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

}  // namespace engine
