/*
 * Hands each touch of the frame to at most one hit area. Update resets the areas, converts each
 * touch to world units and offers it to EvaluateTouchAreas, which walks the list in order and
 * stops at the first hit. The results stay in the shared TouchArea objects, so the holders of the
 * pointers from AddTouchArea read them there until the next Update clears them.
 */
#include "game/session/UITouch.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/session/MultiTouch.h"

namespace korvane {

bool UITouch::TouchArea::EvaluateTouch(Vector2 p) const {
    const float dx = p.x - center.x;
    const float dy = p.y - center.y;
    // A box tests each axis on its own, a circle the squared distance, so no square root is
    // needed. Points on the border count as inside.
    if (h05 != 0) return dx * dx <= w05 * w05 && dy * dy <= h05 * h05;
    return dx * dx + dy * dy <= w05 * w05;
}

UITouch* UITouch::Create() {
    if (I) return I;
    for (const auto& object : Runtime::I().objects())
        if (auto* found = object->GetComponent<UITouch>(); found && !object->destroyRequested()) return I = found;
    auto* made = GameObject::Create("UITouch")->AddComponent<UITouch>();
    made->areaList.clear();
    return I = made;
}

std::shared_ptr<UITouch::TouchArea> UITouch::AddTouchArea(Vector2 center, float w, float h, int prio) {
    auto area = std::make_shared<TouchArea>();
    area->center = center;
    area->w05 = w * 0.5f;
    area->h05 = h * 0.5f;
    area->prio = prio;
    // With priorities 1, 5, 5, 9 a new 5 goes in at index 1, ahead of the older fives. Inserting
    // in place keeps the list sorted, which EvaluateTouchAreas relies on.
    auto at = std::find_if(areaList.begin(), areaList.end(), [prio](const auto& a) { return a->prio >= prio; });
    areaList.insert(at, area);
    return area;
}

bool UITouch::EvaluateTouchAreas(Vector2 touchWP, Vector2 touchWV, State state) {
    for (const auto& area : areaList) {
        if (!area->EvaluateTouch(touchWP)) continue;
        if (state > area->state) area->state = state;
        area->touchP = touchWP;
        area->touchV = touchWV;
        return true;
    }
    return false;
}

UITouch::State UITouch::StateOf(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return State::Press;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: return State::Touch;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: return State::Release;
    }
    return State::None;
}

Vector2 UITouch::ScreenToWorld(Vector2 p) { return MultiTouch::ScreenToWorld(p); }

void UITouch::Awake() { I = this; }

void UITouch::Update() {
    // EvaluateTouchAreas only ever raises a state, so without this reset a Press would last beyond
    // its frame.
    for (const auto& area : areaList) {
        area->state = State::None;
        area->touchP = Vector2();
        area->touchV = Vector2();
    }
    for (const Touch& touch : Input::touches()) {
        const Vector2 p = ScreenToWorld(touch.position);
        const Vector2 v = p - ScreenToWorld(touch.position - touch.deltaPosition);
        EvaluateTouchAreas(p, v, StateOf(touch.phase));
    }
}

void UITouch::OnDestroy() {
    // Awake lets a newer instance take over I; destroying the older one must then leave it alone.
    if (I == this) I = nullptr;
}

}  // namespace korvane
