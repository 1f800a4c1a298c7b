// The transform hierarchy: world poses through rotated and scaled parents, re-parenting, and lookups.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;

namespace {

// Rotations go through float arithmetic, so components are compared with a tolerance and not
// exactly.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(TransformTest, WorldPoseComesThroughRotatedAndScaledParents) {
    // The app is set up before the first object is created and outlives the raw pointers used
    // below, which the test does not delete.
    korvane::test::HeadlessApp app;
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({1, 2, 3});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});  // local +x points to world -z
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    child->transform()->SetLocalEulerAngles({0, 0, 30});

    // The child's offset (1, 0, 0) is scaled to 2 and turned to (0, 0, -2), then added to (1, 2,
    // 3).
    ExpectNear(child->transform()->position(), {1, 2, 1});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    ExpectNear(child->transform()->eulerAngles(), {0, 90, 30});
    ExpectNear(child->transform()->InverseTransformPoint(child->transform()->position()), Vector3::zero);

    // Moving the parent moves the cached world pose of the child with it.
    parent->transform()->SetPosition({0, 0, 0});
    ExpectNear(child->transform()->position(), {0, 0, -2});
    // World +x is the parent's local +z, so 4 units divided by the scale of 2 give a local z of 2.
    child->transform()->SetPosition({4, 0, 0});
    ExpectNear(child->transform()->localPosition(), {0, 0, 2});
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    korvane::test::HeadlessApp app;
    GameObject* a = GameObject::Create("a");
    a->transform()->SetLocalPosition({10, 0, 0});
    a->transform()->SetLocalEulerAngles({0, 0, 90});
    GameObject* b = GameObject::Create("b");
    b->transform()->SetLocalPosition({1, 1, 0});

    // Without a second argument the world pose is kept and the local values are recomputed: the
    // offset (-9, 1, 0) from a, turned back by 90 degrees, is (1, 9, 0).
    b->transform()->SetParent(a->transform());
    ExpectNear(b->transform()->position(), {1, 1, 0});
    ExpectNear(b->transform()->localPosition(), {1, 9, 0});
    ExpectNear(b->transform()->eulerAngles(), {0, 0, 0});

    // With false the local values stay as they are, so (1, 9, 0) now becomes the world position.
    b->transform()->SetParent(nullptr, false);
    ExpectNear(b->transform()->position(), {1, 9, 0});
    b->transform()->SetParent(a->transform(), false);
    // Turned by 90 degrees, (1, 9, 0) is (-9, 1, 0), and adding a's (10, 0, 0) leads back to the
    // starting point.
    ExpectNear(b->transform()->position(), {1, 1, 0});
    EXPECT_TRUE(b->transform()->IsChildOf(a->transform()));
    EXPECT_EQ(b->transform()->root(), a->transform());
}

TEST(TransformTest, ChildrenAreFoundByNameAnywhereBelowOrByAPath) {
    korvane::test::HeadlessApp app;
    GameObject* root = GameObject::Create("root");
    GameObject* panel = GameObject::Create("Panel", root->transform());
    // The inner call creates Row first, which makes it an earlier child of Panel than the second
    // button.
    GameObject* first = GameObject::Create("btnOk", GameObject::Create("Row", panel->transform())->transform());
    GameObject* second = GameObject::Create("btnOk", panel->transform());

    // By name: depth first, so the button inside the row comes before its later sibling.
    EXPECT_EQ(root->transform()->FindChild<GameObject>("btnOk"), first);
    // A slash turns the name into a path whose steps are direct children, so the button inside Row
    // is passed over.
    EXPECT_EQ(root->transform()->FindChild<GameObject>("Panel/btnOk"), second);
    // The template argument chooses what is returned for the match, here its transform and not the
    // object.
    EXPECT_EQ(root->transform()->FindChild<Transform>("Panel/Row/btnOk"), first->transform());
    EXPECT_EQ(root->transform()->FindChild<GameObject>("Row/btnOk"), nullptr);  // a path starts at the children
    EXPECT_EQ(root->transform()->FindChild<GameObject>("root"), nullptr);       // not the object itself
    EXPECT_EQ(root->transform()->Find("Panel/Missing"), nullptr);
}

}  // namespace
