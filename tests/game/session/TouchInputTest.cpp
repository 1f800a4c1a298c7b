// The touch queries, the sprite buttons' hit areas, button states, bound keys and the first touch.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/playfield/CameraUtil.h"
#include "game/session/KeyBinder.h"
#include "game/session/MultiTouch.h"
#include "game/session/SingleTouch.h"
#include "game/session/UIExButtonState.h"
#include "game/session/UISpriteButton.h"
#include "game/session/UITouch.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using State = UITouch::State;

// An orthographic rig whose world units are screen pixels, centred on the screen: the camera the
// sprite-button screens use.
Camera* PixelCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({0, 0, -10});
    auto* camera = go->AddComponent<Camera>();
    camera->orthographic = true;
    // This is half the view's height: 960 units cover the 960 pixel rows, so one unit is one pixel
    // and the world origin falls on pixel (270, 480).
    camera->orthographicSize = 480;
    go->AddComponent<CameraUtil>();
    return camera;
}

// The smaller number is the higher priority, and the first area hit takes the touch alone. The
// points (10, 0), (15, 5) and (12, 5) lie inside all three areas, so only the order decides.
TEST(UITouchTest, AreasAreHitInPriorityOrderAndTheLatestOfEqualPriorityFirst) {
    HeadlessApp app;
    UITouch* touch = UITouch::Create();
    auto low = touch->AddTouchArea({0, 0}, 100, 100, 2);
    auto high = touch->AddTouchArea({20, 0}, 100, 100, 1);
    auto same = touch->AddTouchArea({20, 0}, 100, 100, 1);
    EXPECT_TRUE(touch->EvaluateTouchAreas({10, 0}, {}, State::Touch));
    EXPECT_EQ(same->state, State::Touch);
    EXPECT_EQ(high->state, State::None);
    EXPECT_EQ(low->state, State::None);
    // A press and a hold in one frame leave the higher state.
    EXPECT_TRUE(touch->EvaluateTouchAreas({15, 5}, {}, State::Press));
    // The weaker Touch cannot lower the Press already recorded, but the touch position still moves
    // on to the latest point.
    EXPECT_TRUE(touch->EvaluateTouchAreas({12, 5}, {}, State::Touch));
    EXPECT_EQ(same->state, State::Press);
    EXPECT_EQ(same->touchP, Vector2(12, 5));
    EXPECT_FALSE(touch->EvaluateTouchAreas({500, 0}, {}, State::Press));
    EXPECT_EQ(UITouch::Create(), touch);
}

// With only w05 set the area is a circle of that radius, edge included: 6² + 8² = 100 hits, 8² +
// 8² = 128 misses. Setting h05 as well makes it a box of half sizes, whose edges also count.
TEST(UITouchTest, RoundAndRectangularHitTests) {
    UITouch::TouchArea round;
    round.w05 = 10;
    EXPECT_TRUE(round.EvaluateTouch({6, 8}));
    EXPECT_FALSE(round.EvaluateTouch({8, 8}));
    UITouch::TouchArea box;
    box.w05 = 10;
    box.h05 = 4;
    EXPECT_TRUE(box.EvaluateTouch({-10, 4}));
    EXPECT_FALSE(box.EvaluateTouch({0, 4.5f}));
}

TEST(UITouchTest, FramesTouchesIntoTheSpriteButtons) {
    HeadlessApp app;
    PixelCamera();
    auto make = [](const char* name, Vector3 at, int prio) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalScale({60, 60, 1});
        auto* sprite = go->AddComponent<SpriteRenderer>();
        sprite->sprite = ProceduralSprites::Disc();
        sprite->color = Color(0.5f, 0.8f, 1, 0.9f);
        auto* button = go->AddComponent<UISpriteButton>();
        button->prio = prio;
        return button;
    };
    UISpriteButton* a;
    UISpriteButton* b;
    {
        // As a scene builds them: set up before they wake.
        Runtime::AwakeBatch batch;
        a = make("a", {-20, 0, 0}, 1);
        b = make("b", {20, 0, 0}, 2);
    }
    app.RunFrames(1);
    EXPECT_FLOAT_EQ(a->area->w05, 38);  // (60 + 16) / 2
    // The pressed colour is worked out from the sprite's own: red falls from 0.5 to 0.0625 and
    // alpha rises from 0.9 to 1.
    EXPECT_FLOAT_EQ(a->c1.r, 0.0625f);
    EXPECT_FLOAT_EQ(a->c1.a, 1);
    // The overlap goes to the first priority only.
    app.backend().Touch(0, TouchPhase::Began, {270, 480});
    app.RunFrames(1);
    EXPECT_EQ(a->area->state, State::Press);
    EXPECT_EQ(b->area->state, State::None);
    EXPECT_EQ(a->spriteRenderer->color, a->c1);
    EXPECT_EQ(b->spriteRenderer->color, b->c0);
    app.RunFrames(1);
    EXPECT_EQ(a->area->state, State::Touch);
    app.backend().Touch(0, TouchPhase::Ended, {270, 480});
    // Release is a state of its own for one frame, yet the normal colour is back already in that
    // frame.
    app.RunFrames(1);
    EXPECT_EQ(a->area->state, State::Release);
    EXPECT_EQ(a->spriteRenderer->color, a->c0);
    app.RunFrames(1);
    EXPECT_EQ(a->area->state, State::None);
}

// The first argument selects presses (true) or holds (false), and the two exclude each other in a
// frame. The finger at (370, 500) is 20 pixels from the target, inside a radius of 25 and outside
// 15.
TEST(MultiTouchTest, ChecksPressesAndHoldsWithinTheRadiusAsSeenOnScreen) {
    HeadlessApp app;
    Camera* camera = PixelCamera();
    app.RunFrames(1);
    ASSERT_EQ(CameraUtil::main, camera);
    const Vector3 target(100, 0, 0);  // pixel (370, 480)
    app.backend().Touch(0, TouchPhase::Began, {370, 500});
    app.RunFrames(1);
    EXPECT_TRUE(MultiTouch::Check(true, target, 25));
    EXPECT_FALSE(MultiTouch::Check(true, target, 15));
    EXPECT_FALSE(MultiTouch::Check(false, target, 25));
    // The finger down since the last frame is a hold, no longer a press.
    app.RunFrames(1);
    EXPECT_FALSE(MultiTouch::Check(true, target, 25));
    EXPECT_TRUE(MultiTouch::Check(false, target, 25));
    EXPECT_EQ(MultiTouch::WorldToScreen(target), Vector2(370, 480));
    const Vector2 world = MultiTouch::ScreenToWorld({370, 500});
    EXPECT_NEAR(world.x, 100, 0.001f);
    EXPECT_NEAR(world.y, 20, 0.001f);
}

// The finger has id 3, so the first touch is not tied to id 0. Pixel (300, 400) maps to world (300
// - 270, 400 - 480) = (30, -80). Unlike an area's state, touch drops in the very frame the finger
// lifts.
TEST(SingleTouchTest, KeepsTheFirstTouchOfTheFrame) {
    HeadlessApp app;
    PixelCamera();
    SingleTouch* single = SingleTouch::Create();
    EXPECT_EQ(SingleTouch::I, single);
    app.RunFrames(1);
    EXPECT_FALSE(single->touch);
    app.backend().Touch(3, TouchPhase::Began, {300, 400});
    app.RunFrames(1);
    EXPECT_TRUE(single->touch);
    EXPECT_TRUE(single->press);
    EXPECT_EQ(single->screenP, Vector2(300, 400));
    EXPECT_NEAR(single->worldP.x, 30, 0.001f);
    EXPECT_NEAR(single->worldP.y, -80, 0.001f);
    app.RunFrames(1);
    EXPECT_TRUE(single->touch);
    EXPECT_FALSE(single->press);
    app.backend().Touch(3, TouchPhase::Ended, {300, 400});
    app.RunFrames(1);
    EXPECT_FALSE(single->touch);
}

// A screen-covering canvas with a button in its middle.
struct ButtonScreen {
    GameObject* button;
    GameObject* cover;
    int clicks = 0;

    ButtonScreen() {
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        button = GameObject::CreateWith<RectTransform>("btnBack", canvas->transform());
        button->transformAs<RectTransform>()->SetSizeDelta({200, 80});
        button->AddComponent<Image>();
        // The handler keeps a pointer to this struct, so a ButtonScreen must stay where it was
        // built for as long as its button can be clicked.
        button->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        // Stretched over the whole canvas, the dialog blocks the button once it is active; it
        // starts inactive.
        cover = GameObject::CreateWith<RectTransform>("Dialog", canvas->transform());
        cover->transformAs<RectTransform>()->Stretch();
        cover->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
        cover->SetActive(false);
    }
};

TEST(UIExButtonStateTest, PressAndReleaseLastOneFrameEach) {
    HeadlessApp app;
    TestDriver driver(app);
    ButtonScreen screen;
    auto* state = screen.button->AddComponent<UIExButtonState>();
    std::vector<State> seen;
    // Logs the state once a frame. Both pointers are used unchecked in Update, so they must be set
    // before the next frame runs.
    class Reader : public Behaviour {
    public:
        UIExButtonState* state = nullptr;
        std::vector<State>* seen = nullptr;
        void Update() override { seen->push_back(state->state); }
    };
    auto* reader = GameObject::Create("reader")->AddComponent<Reader>();
    reader->state = state;
    reader->seen = &seen;
    app.RunFrames(1);
    // Drops the idle frame before the press. Five entries are expected although only three frames
    // are run explicitly below; the driver's own calls account for the other two.
    seen.clear();
    driver.Press("btnBack");
    app.RunFrames(2);
    driver.Release("btnBack");
    app.RunFrames(1);
    const std::vector<State> expected = {State::Press, State::Touch, State::Touch, State::Release, State::None};
    EXPECT_EQ(seen, expected);
}

// No key is assigned, so this checks the default binding: Escape clicks and Return does not. The
// count stays at 1 while the dialog is active and reaches 2 once it is hidden, so covering only
// suspends the key.
TEST(KeyBinderTest, TheBackKeyClicksItsButtonUnlessSomethingCoversIt) {
    HeadlessApp app;
    TestDriver driver(app);
    ButtonScreen screen;
    screen.button->AddComponent<KeyBinder>();
    app.RunFrames(1);
    driver.PressKey(KeyCode::Escape);
    EXPECT_EQ(screen.clicks, 1);
    driver.PressKey(KeyCode::Return);
    EXPECT_EQ(screen.clicks, 1);
    screen.cover->SetActive(true);
    driver.PressKey(KeyCode::Escape);
    EXPECT_EQ(screen.clicks, 1);
    screen.cover->SetActive(false);
    driver.PressKey(KeyCode::Escape);
    EXPECT_EQ(screen.clicks, 2);
}

}  // namespace
}  // namespace korvane::test
