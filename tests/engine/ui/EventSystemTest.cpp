/*
 * Checks how a touch is routed to UI elements: which one receives it when several share a spot,
 * and what turns a press into a click. Each test builds buttons on a canvas, drives touches
 * through the test driver, then reads counters that the buttons' listeners increment. The driver
 * aims at the place of a named element, so whatever lies in front there may take the touch
 * instead.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;

// The anchors stay as created, so `position` is measured from the parent's centre.
RectTransform* Element(const char* name, Transform* parent, Vector2 position, Vector2 size) {
    auto* rt = GameObject::CreateWith<RectTransform>(name, parent)->transformAs<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// The listener keeps a reference to `clicks`, so the counter must outlive every click on the
// button.
Button* MakeButton(const char* name, Transform* parent, Vector2 position, int& clicks) {
    RectTransform* rt = Element(name, parent, position, {200, 80});
    rt->gameObject()->AddComponent<Image>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->onClick.AddListener([&clicks] { ++clicks; });
    return button;
}

class EventSystemTest : public ::testing::Test {
protected:
    EventSystemTest() : driver(app) {
        canvas = GameObject::CreateWith<RectTransform>("Canvas")->transform();
        canvas->gameObject()->AddComponent<Canvas>();
    }
    // Members are constructed in declaration order, so `app` must stay above `driver`, whose
    // constructor takes it.
    HeadlessApp app;
    TestDriver driver;
    Transform* canvas;
};

TEST_F(EventSystemTest, ClickReachesTheButtonUnderTheTouchOnly) {
    int ok = 0, no = 0;
    MakeButton("btnOk", canvas, {0, 100}, ok);
    MakeButton("btnNo", canvas, {0, -100}, no);
    driver.Click("btnOk");
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(no, 0);
    driver.Click("btnNo");
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(no, 1);
}

TEST_F(EventSystemTest, ACoveringPanelSwallowsTheTouchUntilItGoesAway) {
    int clicks = 0;
    MakeButton("btnOk", canvas, {0, 0}, clicks);
    // A dialog over the whole screen: a plain image, no handlers of its own.
    RectTransform* panel = Element("Dialog", canvas, {0, 0}, {0, 0});
    // Replaces the zero size given above: the panel now fills the canvas and so covers the button.
    panel->Stretch();
    panel->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    driver.Click("btnOk");
    EXPECT_EQ(clicks, 0);

    // A panel that lets pointers through (raycast target off) does not.
    panel->gameObject()->GetComponent<Image>()->raycastTarget = false;
    driver.Click("btnOk");
    EXPECT_EQ(clicks, 1);

    // Nor does one whose canvas group does not block raycasts.
    panel->gameObject()->GetComponent<Image>()->raycastTarget = true;
    // The image is a raycast target again, so only the group can let this touch through.
    panel->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    driver.Click("btnOk");
    EXPECT_EQ(clicks, 2);

    Object::Destroy(panel->gameObject());
    driver.RunFrames(1);
    driver.Click("btnOk");
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, CanvasesWithHigherSortingOrderAreHitFirst) {
    int below = 0, above = 0;
    MakeButton("btnBelow", canvas, {0, 0}, below);
    Transform* top = GameObject::CreateWith<RectTransform>("TopCanvas")->transform();
    top->gameObject()->AddComponent<Canvas>()->sortingOrder = 5;
    MakeButton("btnAbove", top, {0, 0}, above);
    driver.Click("btnBelow");  // same place as btnAbove
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(EventSystemTest, ReleasingElsewhereOrDisabledButtonsDoNotClick) {
    int clicks = 0;
    Button* button = MakeButton("btnOk", canvas, {0, 0}, clicks);
    driver.Press("btnOk");
    EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
    // On the default 540 x 960 screen the button spans x 170..370 and y 440..520, so (5, 5) is
    // well outside it.
    app.backend().Touch(0, TouchPhase::Moved, {5, 5});
    app.backend().Touch(0, TouchPhase::Ended, {5, 5});
    app.RunFrames(2);
    EXPECT_EQ(clicks, 0);

    button->SetInteractable(false);
    driver.Click("btnOk");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentState(), Selectable::State::Disabled);
}

TEST_F(EventSystemTest, PressedButtonFadesToItsPressedColour) {
    int clicks = 0;
    Button* button = MakeButton("btnOk", canvas, {0, 0}, clicks);
    button->colors.pressedColor = Color(1, 0, 0, 1);
    driver.Press("btnOk");
    // Ten frames last about 0.167 s, so the fade has ended and the tint can be compared exactly.
    app.RunFrames(10);  // fade of 0.1 s at 60 frames per second
    EXPECT_EQ(button->GetComponent<Image>()->tint, Color(1, 0, 0, 1));
    // Released over the button, a press held for many frames still counts as one click.
    driver.Release("btnOk");
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace korvane::test
