/*
 * Copies touch 0 into plain fields every frame, for readers that need just one finger.
 */
#include "game/session/SingleTouch.h"

#include "engine/input/Input.h"
#include "game/session/MultiTouch.h"

namespace korvane {

SingleTouch* SingleTouch::Create() { return GameObject::Create("SingleTouch")->AddComponent<SingleTouch>(); }

Vector2 SingleTouch::ScreenToWorld(Vector2 p) { return MultiTouch::ScreenToWorld(p); }

void SingleTouch::Update() {
    touch = press = false;
    if (Input::touchCount() == 0) return;
    const Touch& first = Input::GetTouch(0);
    // A lifted first touch counts as no touch, even with other fingers down. screenP and worldP
    // then keep their last values, so read them only while touch is true.
    if (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled) return;
    touch = true;
    press = first.phase == TouchPhase::Began;
    screenP = first.position;
    worldP = ScreenToWorld(screenP);
}

void SingleTouch::OnDestroy() {
    if (I == this) I = nullptr;
}

}  // namespace korvane
