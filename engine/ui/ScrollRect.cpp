/*
 * Scrolls a content rectangle within a view by changing its anchored position. Drags and wheel
 * steps compute a wanted position, CalculateOffset tells how far that leaves a gap at an edge, and
 * SetContentPosition applies the result and raises onValueChanged. LateUpdate measures the
 * velocity while a drag lasts and afterwards uses it to glide or spring back. Bounds are compared
 * in the view's local space.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Turns a pull past the edge into a smaller one that approaches viewSize without reaching it: 100
// units in a view of 100 give (1 - 1 / 1.55) * 100, about 35.5. The sign is kept.
float RubberDelta(float overStretching, float viewSize) {
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollRect::view() const {
    return viewport ? viewport.get() : gameObject()->transformAs<RectTransform>();
}

Rect ScrollRect::ViewBounds() const { return view() ? view()->rect() : Rect(); }

Rect ScrollRect::ContentBounds() const {
    if (!content || !view()) return {};
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    const Matrix4x4 toView = view()->worldToLocalMatrix();
    Vector2 min{1e30f, 1e30f}, max{-1e30f, -1e30f};
    // Going through world corners takes the content's own scale and rotation into account; the
    // result is the axis-aligned box around them.
    for (const Vector3& c : corners) {
        const Vector3 p = toView.MultiplyPoint3x4(c);
        min = Vector2::Min(min, {p.x, p.y});
        max = Vector2::Max(max, {p.x, p.y});
    }
    // Content smaller than the view is padded to the view's size around its pivot, so it rests
    // where its pivot says instead of drifting.
    const Rect v = ViewBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = At(v.size(), axis) - (At(max, axis) - At(min, axis));
        if (excess > 0) {
            const float pivot = At(content->pivot(), axis);
            // In a view 100 high, content 60 high with pivot y 1 has an excess of 40, all added
            // below, so its top edge is the one held to the view.
            At(min, axis) -= excess * pivot;
            At(max, axis) += excess * (1 - pivot);
        }
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

// Returns the correction to add after moving the content by delta so that it covers the view
// again, or zero where it already does. With a view from 0 to 100, content whose left edge would
// land at 20 gets -20. A disabled axis gets no correction.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect c = ContentBounds(), v = ViewBounds();
    const Vector2 min = c.min() + delta, max = c.max() + delta;
    if (horizontal) {
        if (min.x > v.xMin()) offset.x = v.xMin() - min.x;
        else if (max.x < v.xMax()) offset.x = v.xMax() - max.x;
    }
    if (vertical) {
        if (max.y < v.yMax()) offset.y = v.yMax() - max.y;
        else if (min.y > v.yMin()) offset.y = v.yMin() - min.y;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    if (!content) return;
    Vector2 p = content->anchoredPosition();
    // An axis that is switched off keeps its present coordinate, whatever the caller computed for
    // it.
    if (horizontal) p.x = position.x;
    if (vertical) p.y = position.y;
    if (p != content->anchoredPosition()) {
        content->SetAnchoredPosition(p);
        onValueChanged.Invoke(normalizedPosition());
    }
}

bool ScrollRect::LocalPoint(Vector2 screen, Vector2& local) const {
    const Canvas* canvas = Canvas::RootOf(view());
    return view()->ScreenPointToLocal(screen, canvas ? canvas->eventCamera() : nullptr, local);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    // The start point is kept in the view's space, which does not move with the content. If the
    // pointer cannot be projected, dragging_ stays false and OnDrag does nothing.
    if (!content || !LocalPoint(data.position, pointerStart_)) return;
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    Vector2 local;
    if (!dragging_ || !content || !LocalPoint(data.position, local)) return;
    // Measured from the start of the drag rather than added up per event, so rounding and edge
    // corrections do not accumulate.
    Vector2 position = contentStart_ + (local - pointerStart_);
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect v = ViewBounds();
        // The position has just been put back at the edge; this restores the damped part of the
        // pull. A pull of 100 in a view of 100 has offset -100 and ends about 35.5 past the edge.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!content) return;
    // The wheel turned away from the player (positive y) shows what is above: the content moves down.
    Vector2 move(data.scrollDelta.x, -data.scrollDelta.y);
    // A list that only scrolls sideways also follows an ordinary vertical wheel, taking whichever
    // movement is larger.
    if (horizontal && !vertical) move = Vector2(std::abs(move.y) > std::abs(move.x) ? move.y : move.x, 0);
    if (vertical && !horizontal) move.x = 0;
    Vector2 position = content->anchoredPosition() + move * scrollSensitivity;
    if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - content->anchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero);
    // During a drag OnDrag alone places the content; the spring and the glide wait for its end.
    if (!dragging_ && (offset != Vector2::zero || velocity != Vector2::zero)) {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(velocity, axis);
                // The target is the present position plus the correction, which is the edge
                // itself. SmoothDamp updates speed, so the spring takes over the glide's velocity.
                At(position, axis) = Mathf::SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed,
                                                       elasticity, Mathf::Infinity, dt);
                if (std::abs(speed) < 1) speed = 0;
                At(velocity, axis) = speed;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at a rate of 0.135, half
                // a second leaves about 0.37 of the speed, in however many frames.
                At(velocity, axis) *= float(std::pow(double(decelerationRate), double(dt)));
                if (std::abs(At(velocity, axis)) < 1) At(velocity, axis) = 0;
                At(position, axis) += At(velocity, axis) * dt;
            } else {
                At(velocity, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
        SetContentPosition(position);
    }
    if (dragging_ && inertia && hasPrevious_ && dt > 0) {
        // The velocity comes from how far the content really moved, including edge resistance, and
        // is blended in so that one uneven frame does not decide the glide.
        const Vector2 newVelocity = (content->anchoredPosition() - previousPosition_) / dt;
        velocity = Vector2::Lerp(velocity, newVelocity, dt * 10);
    }
    // Stored every frame, dragging or not, so a new drag's first measurement spans one frame only.
    previousPosition_ = content->anchoredPosition();
    hasPrevious_ = true;
}

float ScrollRect::NormalizedAlong(int axis) const {
    const Rect c = ContentBounds(), v = ViewBounds();
    const float hidden = At(c.size(), axis) - At(v.size(), axis);
    // Nothing is hidden, so there is no range to divide by; the answer is one end or the other.
    if (hidden <= 0) return At(v.min(), axis) > At(c.min(), axis) ? 1.0f : 0.0f;
    return (At(v.min(), axis) - At(c.min(), axis)) / hidden;
}

void ScrollRect::SetNormalizedAlong(int axis, float value) {
    if (!content) return;
    const Rect c = ContentBounds(), v = ViewBounds();
    const float hidden = At(c.size(), axis) - At(v.size(), axis);
    // With content 300 long, a view of 100 and value 0.25, 200 is hidden and the content's start
    // belongs 50 before the view's.
    const float wantedMin = At(v.min(), axis) - value * hidden;
    Vector2 p = content->anchoredPosition();
    At(p, axis) += wantedMin - At(c.min(), axis);
    if (p != content->anchoredPosition()) {
        content->SetAnchoredPosition(p);
        onValueChanged.Invoke(normalizedPosition());
    }
    velocity = Vector2::zero;
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedAlong(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedAlong(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedAlong(0, value); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedAlong(1, value); }
// Each axis is applied separately, so listeners may be called twice, the first time with only x
// updated. The horizontal and vertical switches are not consulted.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedAlong(0, p.x);
    SetNormalizedAlong(1, p.y);
}

}  // namespace engine
