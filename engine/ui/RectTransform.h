#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera;

// A Transform with a rectangle placed relative to its parent's rectangle. The anchors are points
// of the parent rectangle (0..1); when they differ the rectangle stretches with the parent.
// `sizeDelta` is the size beyond the anchors' span, `anchoredPosition` the pivot's offset from the
// anchor point, `offsetMin`/`offsetMax` the corners' offsets from their anchors. Units are the
// canvas's (its reference layout), y up.
//
// The anchoring values are the truth: the local position follows from them and from the parent's
// rectangle, and is recomputed when either changes. Setting the local position directly (or the
// world position) moves the anchored position along.
class RectTransform : public Transform {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
    Vector2 offsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_); }

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Fills the parent with the given insets (left, bottom) and (right, top).
    void Stretch(Vector2 insetMin = Vector2::zero, Vector2 insetMax = Vector2::zero);
    enum class Axis { Horizontal, Vertical };
    // Sets the size along one axis without moving the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right in world space.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // The point of this rectangle's plane under a screen point, in local units; `camera` is null
    // for a canvas drawn over the screen (whose world space is screen pixels). False when the
    // camera's ray runs parallel to the plane.
    bool ScreenPointToLocal(Vector2 screenPoint, const Camera* camera, Vector2& local) const;

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    void ApplyPosition();
    void ApplyTree();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_;
    bool applying_ = false;
    // rect() as last computed, for the parent it was computed under: it is read many times a frame
    // (layout, drawing, hit tests) and recomputing it walks up to the canvas. ApplyTree clears it
    // for the element and everything under it whenever a rectangle there may change.
    mutable Rect rect_;
    mutable const Transform* rectParent_ = nullptr;
    mutable bool rectKnown_ = false;
};

}  // namespace engine
