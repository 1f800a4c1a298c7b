/*
 * Turns a press or drag position into a value between the limits and places the fill and handle to
 * match. Pointer events reach UpdateDrag, which goes through SetNormalizedValue to SetValue, where
 * the value is clamped, stored, shown and then announced. Only the value is stored; the anchors
 * are worked out from it again in each LateUpdate, so a changed limit or direction shows without a
 * call.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamped(float v) const {
    v = Mathf::Clamp(v, minValue, maxValue);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    const float clamped = Clamped(v);
    // Compared after clamping, so dragging beyond an end or within one whole step raises no event.
    if (clamped == value_) return;
    value_ = clamped;
    UpdateVisuals();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamped(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float n) { SetValue(Mathf::Lerp(minValue, maxValue, n)); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    value_ = Clamped(value_);
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) UpdateDrag(data);
}

void Slider::UpdateDrag(const PointerEventData& data) {
    RectTransform* area = nullptr;
    // Anchors are fractions of the parent, so the pointer is measured in the handle's or fill's
    // parent first.
    if (handleRect) area = dynamic_cast<RectTransform*>(handleRect->parent());
    if (!area && fillRect) area = dynamic_cast<RectTransform*>(fillRect->parent());
    if (!area) area = gameObject()->transformAs<RectTransform>();
    const Canvas* canvas = Canvas::RootOf(area);
    Vector2 local;
    if (!area->ScreenPointToLocal(data.position, canvas ? canvas->eventCamera() : nullptr, local)) return;
    const Rect r = area->rect();
    const float size = axis() == 0 ? r.width : r.height;
    if (size <= 0) return;
    // With r.x = -100, width 200 and local.x = 50 this gives 0.75, or 0.25 when reversed.
    float n = Mathf::Clamp01(((axis() == 0 ? local.x - r.x : local.y - r.y)) / size);
    SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (fillRect) {
        Vector2 min = Vector2::zero, max = Vector2::one;
        if (reversed()) (a == 0 ? min.x : min.y) = 1 - n;
        else (a == 0 ? max.x : max.y) = n;
        // LateUpdate comes here every frame, so unchanged anchors are not set again.
        if (fillRect->anchorMin() != min || fillRect->anchorMax() != max) fillRect->SetAnchors(min, max);
    }
    if (handleRect) {
        Vector2 min = Vector2::zero, max = Vector2::one;
        const float at = reversed() ? 1 - n : n;
        (a == 0 ? min.x : min.y) = at;
        (a == 0 ? max.x : max.y) = at;
        if (handleRect->anchorMin() != min || handleRect->anchorMax() != max) handleRect->SetAnchors(min, max);
    }
}

}  // namespace engine
