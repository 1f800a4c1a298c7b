#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

using namespace engine;

RectTransform* Make(const std::string& name, Transform* parent) {
    return GameObject::CreateWith<RectTransform>(name, parent)->transformAs<RectTransform>();
}

RectTransform* Leaf(const std::string& name, Transform* parent, float width, float height) {
    RectTransform* rt = Make(name, parent);
    auto* element = rt->gameObject()->AddComponent<LayoutElement>();
    element->preferredWidth = width;
    element->preferredHeight = height;
    return rt;
}

HorizontalLayoutGroup* Row(RectTransform* rt) { return rt->gameObject()->AddComponent<HorizontalLayoutGroup>(); }

// Position of the element's top-left corner from its parent's top-left, and its size.
std::array<float, 4> Placed(const RectTransform& rt) {
    const auto* parent = static_cast<const RectTransform*>(rt.parent());
    const Vector3 p = rt.localPosition();
    const Rect r = rt.rect(), pr = parent->rect();
    return {p.x + r.xMin() - pr.xMin(), pr.yMax() - (p.y + r.yMax()), r.width, r.height};
}

void ExpectPlaced(const RectTransform& rt, const std::array<float, 4>& want) {
    const auto got = Placed(rt);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 0.01f) << rt.gameObject()->name << " coordinate " << i;
}

// A fitted column of rows, each row a group of its own: one layout pass (as a frame's first) places
// everything, the column before its rows, and later changes to the tree are followed.
TEST(LayoutRebuilderTest, NestedGroupsAreLaidOutInOnePassAndFollowTheTree) {
    HeadlessApp app;
    RectTransform* canvas = Make("Canvas", nullptr);
    canvas->gameObject()->AddComponent<Canvas>();
    RectTransform* column = Make("Column", canvas);
    column->SetSizeDelta({300, 0});
    auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->childForceExpandHeight = false;
    column->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    RectTransform* first = Make("First", column);
    Row(first);
    RectTransform* a = Leaf("A", first, 50, 20);
    RectTransform* b = Leaf("B", first, 80, 40);
    RectTransform* second = Make("Second", column);
    Row(second)->childForceExpandWidth = false;
    RectTransform* c = Leaf("C", second, 30, 30);

    UiSystem::UpdateLayout();
    EXPECT_FLOAT_EQ(column->rect().height, 80);  // 40 + 10 + 30
    ExpectPlaced(*first, {0, 0, 300, 40});
    ExpectPlaced(*second, {0, 50, 300, 30});
    // The 170 units the row's children leave free go half to each.
    ExpectPlaced(*a, {0, 0, 135, 40});
    ExpectPlaced(*b, {135, 0, 165, 40});
    ExpectPlaced(*c, {0, 0, 30, 30});

    // A row made later, and a group added later to an existing element.
    RectTransform* third = Make("Third", column);
    RectTransform* d = Leaf("D", third, 60, 10);
    Row(third)->childForceExpandWidth = false;
    UiSystem::UpdateLayout();
    EXPECT_FLOAT_EQ(column->rect().height, 100);
    ExpectPlaced(*third, {0, 90, 300, 10});
    ExpectPlaced(*d, {0, 0, 60, 10});

    // Under an inactive object nothing is laid out; once active again, it is.
    column->gameObject()->SetActive(false);
    c->gameObject()->GetComponent<LayoutElement>()->preferredWidth = 70;
    UiSystem::UpdateLayout();
    ExpectPlaced(*c, {0, 0, 30, 30});
    column->gameObject()->SetActive(true);
    UiSystem::UpdateLayout();
    ExpectPlaced(*c, {0, 0, 70, 30});

    // Reordered rows take each other's places.
    second->SetSiblingIndex(0);
    UiSystem::UpdateLayout();
    ExpectPlaced(*second, {0, 0, 300, 30});
    ExpectPlaced(*first, {0, 40, 300, 40});

    // A row whose group is gone no longer places its children.
    Object::Destroy(first->gameObject()->GetComponent<HorizontalLayoutGroup>());
    app.RunFrames(1);
    b->gameObject()->GetComponent<LayoutElement>()->preferredWidth = 10;
    app.RunFrames(1);
    ExpectPlaced(*b, {135, 0, 165, 40});
}

// An element's rectangle follows its parent's size, its grandparent's, and each new parent.
TEST(LayoutRebuilderTest, AStretchedElementTakesTheSizeOfWhatHoldsIt) {
    HeadlessApp app;
    RectTransform* canvas = Make("Canvas", nullptr);
    canvas->gameObject()->AddComponent<Canvas>();
    RectTransform* outer = Make("Outer", canvas);
    outer->SetSizeDelta({200, 100});
    RectTransform* inner = Make("Inner", outer);
    inner->Stretch({10, 10}, {10, 10});
    RectTransform* element = Make("Element", inner);
    element->Stretch();
    EXPECT_EQ(element->rect().size(), Vector2(180, 80));
    outer->SetSizeDelta({300, 100});
    EXPECT_EQ(element->rect().size(), Vector2(280, 80));
    RectTransform* other = Make("Other", canvas);
    other->SetSizeDelta({40, 50});
    element->SetParent(other, false);
    EXPECT_EQ(element->rect().size(), Vector2(40, 50));
    element->SetParent(nullptr, false);
    EXPECT_EQ(element->rect().size(), Vector2(0, 0));
}

}  // namespace
}  // namespace korvane::test
