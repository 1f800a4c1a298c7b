/*
 * Works out an element's rectangle and local position from its anchoring values and its parent's
 * rectangle. Setters that can change the rectangle end in ApplyTree, which drops the cached
 * rectangle and repositions the element before doing the same for its RectTransform children.
 * Local moves made elsewhere arrive in OnTransformChanged and are turned back into an anchored
 * position.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return Rect::zero;
}

Rect RectTransform::rect() const {
    // The cache also counts as stale when the parent pointer differs, which covers a read made
    // before OnParentChanged has run.
    if (rectKnown_ && rectParent_ == parent()) return rect_;
    const Rect parentRect = ParentRect();
    // A parent 200 wide, anchors 0 and 1 and a sizeDelta of -20 give a width of 180; with pivot
    // 0.5 the rectangle runs from -90 to 90.
    const Vector2 size = Vector2::Scale(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    rect_ = Rect(-Vector2::Scale(pivot_, size), size);
    rectParent_ = parent();
    rectKnown_ = true;
    return rect_;
}

Vector2 RectTransform::AnchorReference() const {
    const Rect parentRect = ParentRect();
    // With stretched anchors the pivot picks the point between them: anchors 0.2 and 0.6 with
    // pivot 0.5 give 0.4 of the parent.
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parentRect.min() + Vector2::Scale(parentRect.size(), anchor);
}

void RectTransform::ApplyPosition() {
    const Vector2 p = AnchorReference() + anchoredPosition_;
    const Vector3 current = localPosition();
    if (current.x == p.x && current.y == p.y) return;
    // While this is set, OnTransformChanged ignores the move, so a position derived from
    // anchoredPosition_ is not converted back into it.
    applying_ = true;
    SetLocalPosition({p.x, p.y, current.z});
    applying_ = false;
}

void RectTransform::ApplyTree() {
    // Must come before the children are visited, because their positions are computed from this
    // element's rect().
    rectKnown_ = false;
    ApplyPosition();
    for (Transform* child : children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->ApplyTree();
}

void RectTransform::OnTransformChanged() {
    if (applying_) return;
    const Vector3 p = localPosition();
    anchoredPosition_ = Vector2(p.x, p.y) - AnchorReference();
}

void RectTransform::OnParentChanged() { ApplyTree(); }

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    ApplyTree();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    ApplyTree();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    ApplyTree();
}

void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    ApplyTree();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    ApplyTree();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // The rectangle is relative to the pivot and does not depend on this value, so the cache and
    // the children stay valid.
    anchoredPosition_ = v;
    ApplyPosition();
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    // Keeps the opposite corner still: with pivot 0.5, an offset of 10 shrinks the size by 10 and
    // shifts the position by 5, leaving offsetMax unchanged.
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one - pivot_);
    ApplyTree();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    ApplyTree();
}

void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
    anchorMin_ = Vector2::zero;
    anchorMax_ = Vector2::one;
    sizeDelta_ = -(insetMin + insetMax);
    // Insets of 10 on the left and 30 on the right with pivot 0.5 give a sizeDelta of -40 and a
    // position of 5 - 15 = -10.
    anchoredPosition_ = Vector2::Scale(insetMin, Vector2::one - pivot_) - Vector2::Scale(insetMax, pivot_);
    ApplyTree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect parentRect = ParentRect();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const float span = (i == 0 ? parentRect.width : parentRect.height) * (anchorMax_[i] - anchorMin_[i]);
    Vector2 delta = sizeDelta_;
    (i == 0 ? delta.x : delta.y) = size - span;
    SetSizeDelta(delta);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const Rect r = rect();
    const Matrix4x4& m = localToWorldMatrix();
    corners[0] = m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0});
    corners[1] = m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0});
    corners[2] = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
    corners[3] = m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0});
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, const Camera* camera, Vector2& local) const {
    const Matrix4x4& m = localToWorldMatrix();
    const Vector3 origin = m.GetPosition();
    const Vector3 normal = m.MultiplyVector(Vector3::forward).normalized();
    Vector3 hit;
    if (!camera) {
        // Screen space: the ray runs along +z from the screen point.
        if (std::abs(normal.z) < 1e-6f) return false;
        // The ray starts at z = 0 with direction (0, 0, 1), so t is itself the z of the hit.
        const float t = Vector3::Dot(origin - Vector3(screenPoint.x, screenPoint.y, 0), normal) / normal.z;
        hit = Vector3(screenPoint.x, screenPoint.y, t);
    } else {
        const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
        const float denom = Vector3::Dot(ray.direction, normal);
        if (std::abs(denom) < 1e-6f) return false;
        const float t = Vector3::Dot(origin - ray.origin, normal) / denom;
        hit = ray.origin + ray.direction * t;
    }
    const Vector3 p = m.inverse().MultiplyPoint3x4(hit);
    local = {p.x, p.y};
    return true;
}

}  // namespace engine
