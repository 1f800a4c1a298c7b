#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

using namespace engine;

RectTransform* Make(const char* name, Transform* parent) {
    return GameObject::CreateWith<RectTransform>(name, parent)->transformAs<RectTransform>();
}

// Screen rectangle (x0, y0, x1, y1) of an element, pixels from the bottom-left.
std::array<float, 4> ScreenRect(const RectTransform& rt) {
    Vector2 c[4];
    Canvas::ScreenCorners(rt, c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

void ExpectRect(const std::array<float, 4>& got, const std::array<float, 4>& want) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 0.01f) << "coordinate " << i;
}

struct WindowCase {
    int width, height;
    CanvasScaleMode mode;
    float scale;             // expected pixels per canvas unit
    float originX, originY;  // expected screen position of the canvas's bottom-left corner
};

// The same layout under several windows: a corner badge, a stretched panel with insets, a centred box.
TEST(RectTransformTest, AnchoredElementsFollowTheWindowSize) {
    const WindowCase cases[] = {
        {540, 960, CanvasScaleMode::ScaleWithScreenSize, 1, 0, 0},
        {1080, 1920, CanvasScaleMode::ScaleWithScreenSize, 2, 0, 0},
        // Landscape, letter-boxed: the 540 x 960 canvas as tall as the window, centred.
        {1280, 720, CanvasScaleMode::Fit, 0.75f, (1280 - 540 * 0.75f) / 2, 0},
        // Expanded: the whole 540 x 960 fits, the canvas takes the window's extra width or height.
        {1280, 720, CanvasScaleMode::Expand, 0.75f, 0, 0},
        {1080, 2400, CanvasScaleMode::Expand, 2, 0, 0},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        HeadlessApp app(1.0 / 60, c.width, c.height);
        RectTransform* root = Make("Canvas", nullptr);
        auto* canvas = root->gameObject()->AddComponent<Canvas>();
        canvas->scaleMode = c.mode;

        RectTransform* badge = Make("Badge", root);
        badge->SetAnchors({1, 1}, {1, 1});
        badge->SetPivot({1, 1});
        badge->SetSizeDelta({100, 50});
        badge->SetAnchoredPosition({-10, -20});

        RectTransform* panel = Make("Panel", root);
        panel->SetAnchors({0, 0}, {1, 1});
        panel->SetOffsetMin({20, 30});
        panel->SetOffsetMax({-20, -40});

        RectTransform* box = Make("Box", panel);
        box->SetSizeDelta({200, 100});
        box->SetAnchoredPosition({0, 10});

        app.RunFrames(1);
        const float s = c.scale, x0 = c.originX, y0 = c.originY;
        const float W = c.mode == CanvasScaleMode::Fit ? 540 * s : float(c.width);
        const float H = c.mode == CanvasScaleMode::Fit ? 960 * s : float(c.height);
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
        ExpectRect(ScreenRect(*badge), {x0 + W - 110 * s, y0 + H - 70 * s, x0 + W - 10 * s, y0 + H - 20 * s});
        ExpectRect(ScreenRect(*panel), {x0 + 20 * s, y0 + 30 * s, x0 + W - 20 * s, y0 + H - 40 * s});
        // The box is centred in the panel, 10 units up.
        const float cx = x0 + (20 * s + W - 20 * s) / 2, cy = y0 + (30 * s + H - 40 * s) / 2 + 10 * s;
        ExpectRect(ScreenRect(*box), {cx - 100 * s, cy - 50 * s, cx + 100 * s, cy + 50 * s});
    }
}

TEST(RectTransformTest, ResizingTheWindowMovesAnchoredElements) {
    HeadlessApp app;
    RectTransform* root = Make("Canvas", nullptr);
    root->gameObject()->AddComponent<Canvas>()->matchWidthOrHeight = 1;  // fit the height
    RectTransform* bottomRight = Make("Corner", root);
    bottomRight->SetAnchors({1, 0}, {1, 0});
    bottomRight->SetPivot({1, 0});
    bottomRight->SetSizeDelta({40, 40});
    app.RunFrames(1);
    ExpectRect(ScreenRect(*bottomRight), {500, 0, 540, 40});
    app.backend().SetScreenSize(1280, 960);  // same height, wider: the canvas grows wider
    app.RunFrames(1);
    ExpectRect(ScreenRect(*bottomRight), {1240, 0, 1280, 40});
}

TEST(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    HeadlessApp app;
    RectTransform* root = Make("Canvas", nullptr);
    root->gameObject()->AddComponent<Canvas>();
    RectTransform* e = Make("E", root);
    e->SetAnchors({0, 0}, {0, 0});
    app.RunFrames(1);
    // The anchor point is the canvas's bottom-left corner, (-270, -480) from its centre.
    e->SetLocalPosition({-250, -430, 0});
    EXPECT_EQ(e->anchoredPosition(), Vector2(20, 50));
    e->SetAnchoredPosition({5, 6});
    EXPECT_EQ(e->localPosition(), Vector3(-265, -474, 0));
}

TEST(RectTransformTest, VerticalLayoutStacksChildrenFromTheTop) {
    HeadlessApp app;
    RectTransform* root = Make("Canvas", nullptr);
    root->gameObject()->AddComponent<Canvas>();
    RectTransform* list = Make("List", root);
    list->SetSizeDelta({300, 400});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 20, 0};
    group->spacing = 5;
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    RectTransform* a = Make("A", list);
    a->SetSizeDelta({0, 50});
    RectTransform* b = Make("B", list);
    b->SetSizeDelta({0, 30});
    app.RunFrames(1);
    // List spans x 120..420 and y 280..680 on screen.
    ExpectRect(ScreenRect(*a), {130, 610, 410, 660});
    ExpectRect(ScreenRect(*b), {130, 575, 410, 605});
}

}  // namespace
}  // namespace korvane::test
