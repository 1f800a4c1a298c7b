#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class RectTransform;

// Moves `content` inside `viewport` (null: its own element) by dragging or with the mouse wheel.
// Elastic content can be pulled past its edges and springs back; clamped content stops there.
// After a drag the content glides on, slowing by `decelerationRate` per second. The normalised
// position is 0 at the left (or bottom) end of the content and 1 at the right (or top). Put a
// RectMask2D on the viewport to clip what lies outside. Times are real time.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 30;  // canvas units per wheel step
    Vector2 velocity;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    void StopMovement() { velocity = Vector2::zero; }

    void OnInitializePotentialDrag(PointerEventData& data) override {
        velocity = Vector2::zero;
        (void)data;
    }
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override {
        dragging_ = false;
        (void)data;
    }
    void OnScroll(PointerEventData& data) override;
    void LateUpdate() override;

private:
    RectTransform* view() const;
    // Content and view rectangles in the view's local space; content padded to the view's size
    // when smaller, around its pivot.
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    bool LocalPoint(Vector2 screen, Vector2& local) const;
    float NormalizedAlong(int axis) const;
    void SetNormalizedAlong(int axis, float value);

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
    bool hasPrevious_ = false;
};

}  // namespace engine
