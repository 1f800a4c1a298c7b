/*
 * Keeps a widget's pointer and selection flags and tints its graphic to match. The handlers only
 * record flags; Update derives the state from them each frame and starts a fade when the wanted
 * colour changes.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(transform()); }

// The order is the priority: a disabled widget looks disabled even while held, and a selected one
// does not show the highlight.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_) return State::Pressed;
    if (hasSelection_) return State::Selected;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

Graphic* Selectable::target() const {
    if (targetGraphic) return targetGraphic.get();
    return GetComponent<Graphic>();
}

Color Selectable::TargetTint() const {
    switch (currentState()) {
        case State::Normal: return colors.normalColor * colors.colorMultiplier;
        case State::Highlighted: return colors.highlightedColor * colors.colorMultiplier;
        case State::Pressed: return colors.pressedColor * colors.colorMultiplier;
        case State::Selected: return colors.selectedColor * colors.colorMultiplier;
        case State::Disabled: return colors.disabledColor * colors.colorMultiplier;
    }
    return Color::white;
}

void Selectable::OnPointerDown(PointerEventData&) {
    // A disabled widget neither becomes pressed nor takes the selection.
    if (!IsInteractable()) return;
    pointerDown_ = true;
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }

void Selectable::OnEnable() {
    // A widget that appears takes its state's colour at once, without a fade.
    fadeFrom_ = fadeTo_ = TargetTint();
    // Marks the fade as finished, so Update starts a new one only when the wanted colour changes.
    fadeElapsed_ = colors.fadeDuration;
    if (transition == Transition::ColorTint)
        if (Graphic* g = target()) g->tint = fadeTo_;
}

void Selectable::OnDisable() {
    // Cleared here so that a widget hidden while held does not come back looking pressed.
    pointerDown_ = pointerInside_ = false;
    if (hasSelection_)
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(nullptr);
    // Cleared directly as well, since there may be no current event system.
    hasSelection_ = false;
}

void Selectable::Update() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = target();
    if (!g) return;
    const Color wanted = TargetTint();
    if (!(wanted == fadeTo_)) {
        // Starts from the tint now shown, so a fade interrupted halfway turns towards the new
        // colour without a jump.
        fadeFrom_ = g->tint;
        fadeTo_ = wanted;
        fadeElapsed_ = 0;
    }
    fadeElapsed_ += Time::unscaledDeltaTime();
    // A duration of zero switches at once and avoids the division; otherwise 0.05 s into a 0.1 s
    // fade gives t = 0.5.
    const float t = colors.fadeDuration > 0 ? fadeElapsed_ / colors.fadeDuration : 1;
    g->tint = t >= 1 ? fadeTo_ : Color::Lerp(fadeFrom_, fadeTo_, t);
}

}  // namespace engine
