/*
 * Sizes and places the elements under a root that carry a layout group or a content size fitter.
 * Rebuild filters the tracked components down to active ones under that root, sorts them into tree
 * order and passes each element to LayOut once. LayOut applies the fitter first and then runs
 * Arrange for each axis, so a group divides a rectangle its own fitter has already set. Sizes come
 * from SizesOf, GroupSizes and ChildSizes, which call one another down the tree, while SetChild
 * writes the results into the children.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/ComponentLookup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

template<class T>
T* Enabled(GameObject* go) {
    // A disabled component counts as absent, so callers need a single null test.
    T* c = FindComponent<T>(*go);
    return c && c->enabled() ? c : nullptr;
}

// GroupSizes and Arrange both take their children from here, so they agree on the count and the
// spacing between them. Sibling order is kept and becomes the order along the group's main axis. A
// disabled LayoutElement does not exclude its child.
std::vector<RectTransform*> LaidOutChildren(RectTransform& parent) {
    std::vector<RectTransform*> out;
    for (Transform* child : parent.children()) {
        auto* rt = ComponentAs<RectTransform>(child);
        if (!rt || !child->gameObject()->activeSelf()) continue;
        if (auto* e = Enabled<LayoutElement>(child->gameObject()); e && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

bool Controls(const LayoutGroup& g, int axis) { return axis == 0 ? g.childControlWidth : g.childControlHeight; }
bool Expands(const LayoutGroup& g, int axis) { return axis == 0 ? g.childForceExpandWidth : g.childForceExpandHeight; }

// A child's sizes as its group reads them: controlled axes use what the child asks for, others its rectangle.
LayoutRebuilder::Sizes ChildSizes(const LayoutGroup& g, RectTransform& child, int axis) {
    if (Controls(g, axis)) {
        LayoutRebuilder::Sizes s = LayoutRebuilder::SizesOf(child, axis);
        // Force-expand only raises the flexibility to 1: a child asking for 0 gets 1, and one
        // asking for 3 keeps 3.
        if (Expands(g, axis)) s.flexible = std::max(s.flexible, 1.0f);
        return s;
    }
    // With min equal to preferred, the shrinking in Arrange has no range to work on and leaves
    // such a child's size as it is.
    const float size = Along(child.rect().size(), axis);
    return {size, size, Expands(g, axis) ? 1.0f : 0.0f};
}

LayoutRebuilder::Sizes GroupSizes(LayoutGroup& g, RectTransform& rt, int axis) {
    const float pad = axis == 0 ? g.padding.left + g.padding.right : g.padding.top + g.padding.bottom;
    // True for a vertical group on axis 1 and for a horizontal group on axis 0, where both sides
    // are false.
    const bool mainAxis = (axis == 1) == g.vertical();
    LayoutRebuilder::Sizes total;
    const std::vector<RectTransform*> children = LaidOutChildren(rt);
    // Along the main axis the children add up; across it the largest one decides. Preferred sizes
    // 30 and 50 with spacing 10 and padding 5 + 5 give 100 along the main axis and 60 across it.
    for (RectTransform* child : children) {
        const LayoutRebuilder::Sizes s = ChildSizes(g, *child, axis);
        if (mainAxis) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // The test also keeps the unsigned size() - 1 from wrapping around when the group is empty.
    if (mainAxis && children.size() > 1) {
        total.min += g.spacing * float(children.size() - 1);
        total.preferred += g.spacing * float(children.size() - 1);
    }
    total.min += pad;
    total.preferred += pad;
    total.flexible = 0;  // a group itself is not flexible unless a layout element says so
    return total;
}

// The position is the distance from the parent's left or top edge to the child's nearest edge,
// whatever the child's pivot.
void SetChild(RectTransform& child, int axis, float position, float size, bool setSize) {
    // Children of a group hang from its top-left corner.
    Vector2 anchor = child.anchorMin();
    if (axis == 0) anchor.x = 0;
    else anchor.y = 1;
    // Both anchors get the same point, so the anchors span nothing and sizeDelta can be written as
    // the size itself.
    child.SetAnchors(anchor, anchor);
    if (setSize) {
        Vector2 delta = child.sizeDelta();
        (axis == 0 ? delta.x : delta.y) = size;
        child.SetSizeDelta(delta);
    } else {
        // The caller's size is not applied here, so the pivot offset below has to use the size the
        // child really has.
        size = Along(child.rect().size(), axis);
    }
    Vector2 p = child.anchoredPosition();
    // Position 10, size 40 and pivot 0.5 give x = 30, or y = -30, because y grows upwards from the
    // top anchor.
    if (axis == 0) p.x = position + size * child.pivot().x;
    else p.y = -(position + size * (1 - child.pivot().y));
    child.SetAnchoredPosition(p);
}

void Arrange(LayoutGroup& g, RectTransform& rt, int axis) {
    const std::vector<RectTransform*> children = LaidOutChildren(rt);
    if (children.empty()) return;
    const Rect r = rt.rect();
    const float padStart = axis == 0 ? g.padding.left : g.padding.top;
    const float padEnd = axis == 0 ? g.padding.right : g.padding.bottom;
    const float available = Along(r.size(), axis) - padStart - padEnd;
    // 0 start, 0.5 centre, 1 end along this axis.
    const float align = axis == 0 ? HorizontalFraction(g.childAlignment) : VerticalFraction(g.childAlignment);
    const bool control = Controls(g, axis);
    const bool mainAxis = (axis == 1) == g.vertical();

    if (!mainAxis) {
        for (RectTransform* child : children) {
            const LayoutRebuilder::Sizes s = ChildSizes(g, *child, axis);
            // A flexible child fills the space; another gets its preferred size within limits.
            // With min 20 and preferred 80, 50 available gives 50 and 10 available gives 20. The
            // inner max keeps the upper bound from falling below the lower one, which std::clamp
            // requires.
            float size = s.flexible > 0 ? std::max(available, s.min)
                                        : std::clamp(s.preferred, s.min, std::max(s.min, available));
            if (!control) size = Along(child->rect().size(), axis);
            // A child larger than the space makes the offset negative: centred, 60 in 50 starts 5
            // before the padding edge and spills equally at both ends.
            SetChild(*child, axis, padStart + (available - size) * align, size, control);
        }
        return;
    }

    std::vector<LayoutRebuilder::Sizes> sizes;
    float minSum = 0, prefSum = 0, flexSum = 0;
    for (RectTransform* child : children) {
        sizes.push_back(ChildSizes(g, *child, axis));
        minSum += sizes.back().min;
        prefSum += sizes.back().preferred;
        flexSum += sizes.back().flexible;
    }
    const float spacingTotal = g.spacing * float(children.size() - 1);
    const float space = available - spacingTotal;
    // Between min and preferred when short of room; preferred plus a share of the rest by flexibility.
    const float shortT = prefSum > minSum ? std::clamp((space - minSum) / (prefSum - minSum), 0.0f, 1.0f) : 1.0f;
    const float extra = std::max(0.0f, space - prefSum);
    float used = 0;
    std::vector<float> final(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        // Minimums 20 and 20, preferred sizes 60 and 60 and a space of 80 give shortT = (80 - 40)
        // / (120 - 40) = 0.5, so each child gets 40.
        float size = sizes[i].min + (sizes[i].preferred - sizes[i].min) * shortT;
        // With 80 extra and flexibilities 1 and 3, the children gain 20 and 60.
        if (flexSum > 0) size += extra * sizes[i].flexible / flexSum;
        final[i] = size;
        used += size;
    }
    // With flexible children the extra is already shared out, so there is nothing left to align.
    // Otherwise 80 left over and centre alignment shift the start by 40; when room is short the
    // shift is 0 and the row overflows at its end.
    float pos = padStart + (flexSum > 0 ? 0 : std::max(0.0f, space - used) * align);
    for (size_t i = 0; i < children.size(); ++i) {
        SetChild(*children[i], axis, pos, final[i], control);
        // A child the group does not control kept its own size in SetChild, so the next position
        // follows from that size and not from the computed one.
        pos += (control ? final[i] : Along(children[i]->rect().size(), axis)) + g.spacing;
    }
}

// One element's own layout: its fitter, then its group.
void LayOut(Transform& t) {
    GameObject* go = t.gameObject();
    auto* rt = ComponentAs<RectTransform>(&t);
    if (!rt) return;
    if (auto* fitter = Enabled<ContentSizeFitter>(go)) {
        for (int axis = 0; axis < 2; ++axis) {
            const ContentSizeFitter::Fit fit = axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
            if (fit == ContentSizeFitter::Fit::Unconstrained) continue;
            // Read anew for each axis: by the vertical pass the width has been set, so a preferred
            // height that depends on width sees the new one.
            const LayoutRebuilder::Sizes s = LayoutRebuilder::SizesOf(*rt, axis);
            rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                          fit == ContentSizeFitter::Fit::MinSize ? s.min : s.preferred);
        }
    }
    if (auto* group = Enabled<LayoutGroup>(go)) {
        // Horizontal goes first, so the children have their widths before their heights are asked
        // for.
        Arrange(*group, *rt, 0);
        Arrange(*group, *rt, 1);
    }
}

// The list holds plain pointers and owns nothing. Rebuild dereferences its entries, so a component
// must be untracked before it goes away.
std::vector<const Behaviour*>& Tracked() {
    // Never destroyed: components may outlive static destruction's order.
    static auto* tracked = new std::vector<const Behaviour*>;
    return *tracked;
}

// The sibling indices from `root` down to `t`, when `t` is `root` or under it and every object on
// the way (both ends included) is active: where a walk of the tree from `root` would reach it.
bool PathUnder(Transform& t, const Transform& root, std::vector<int>& path) {
    path.clear();
    for (Transform* at = &t; at; at = at->parent()) {
        if (!at->gameObject()->activeSelf()) return false;
        if (at == &root) {
            // The indices were collected from the element upwards. The root itself yields an empty
            // path, which sorts before the others.
            std::reverse(path.begin(), path.end());
            return true;
        }
        path.push_back(at->GetSiblingIndex());
    }
    return false;
}

}  // namespace

LayoutRebuilder::Sizes LayoutRebuilder::SizesOf(RectTransform& rt, int axis) {
    GameObject* go = rt.gameObject();
    Sizes s;
    if (auto* group = Enabled<LayoutGroup>(go)) {
        s = GroupSizes(*group, rt, axis);
    } else {
        // The largest preferred size among the enabled graphics counts, and their minimum stays 0.
        // Graphics are not consulted when the element has an enabled group.
        ForEachComponent<Graphic>(*go, [&](const Graphic& g) {
            if (g.enabled()) s.preferred = std::max(s.preferred, axis == 0 ? g.preferredWidth() : g.preferredHeight());
        });
    }
    if (auto* e = Enabled<LayoutElement>(go)) {
        const float min = axis == 0 ? e->minWidth : e->minHeight;
        const float pref = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float flex = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        // A negative value means "not set" and keeps what the group or graphics gave; 0 is a real
        // value and replaces it.
        if (min >= 0) s.min = min;
        if (pref >= 0) s.preferred = pref;
        if (flex >= 0) s.flexible = flex;
    }
    // Arrange relies on preferred not being below min: a min of 50 with a preferred size of 30
    // becomes 50 and 50.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

void LayoutRebuilder::Rebuild(Transform& root) {
    struct Element {
        std::vector<int> path;
        Transform* transform;
    };
    std::vector<Element> elements;
    std::vector<int> path;
    for (const Behaviour* component : Tracked()) {
        GameObject* go = component->gameObject();
        if (!go || !PathUnder(*go->transform(), root, path)) continue;
        // An element with both a group and a fitter is entered twice under the same path. Sorting
        // puts the two side by side, so comparing with the previous entry is enough to lay it out
        // once. Paths {0}, {0,1} and {1} sort in that order, a parent before its child.
        elements.push_back({path, go->transform()});
    }
    // Index paths in lexicographic order are the walk's order: parents first, siblings in order.
    std::sort(elements.begin(), elements.end(), [](const Element& a, const Element& b) { return a.path < b.path; });
    for (size_t i = 0; i < elements.size(); ++i)
        if (i == 0 || elements[i].transform != elements[i - 1].transform) LayOut(*elements[i].transform);
}

void LayoutRebuilder::Track(const Behaviour* layoutComponent) { Tracked().push_back(layoutComponent); }

// Removes each entry equal to the pointer, and does nothing if there is none.
void LayoutRebuilder::Untrack(const Behaviour* layoutComponent) { std::erase(Tracked(), layoutComponent); }

}  // namespace engine
