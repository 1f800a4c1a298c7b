/*
 * Keeps a tree of positions, rotations and scales and works out world values from the parent chain
 * on demand. The local setters store a value, mark the subtree dirty and call OnTransformChanged;
 * the world setters convert into the parent's space and go through them. Reading the matrix
 * refreshes a dirty node's parents first, so a clean node has clean ancestors. Parent and child
 * pointers mirror each other and must change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

// Unlinks both ways so that neither the parent nor the children keep a pointer to this object; the
// children are not destroyed.
Transform::~Transform() {
    Detach();
    for (Transform* child : children_) child->parent_ = nullptr;
}

void Transform::MarkDirty() {
    // A dirty transform's subtree is dirty too, so the walk can stop there.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    // MarkDirty returns at once on a set flag, so it is cleared first to make the walk run from
    // here.
    dirty_ = false;
    MarkDirty();
    OnTransformChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    dirty_ = false;
    MarkDirty();
    OnTransformChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
    OnTransformChanged();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (parent_) {
            // The parent goes on the left, so a point passes through the local transform first.
            // This call also refreshes the parent.
            localToWorld_ = parent_->localToWorldMatrix() * local;
            worldRotation_ = parent_->rotation() * localRotation_;
        } else {
            localToWorld_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return localToWorld_;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_);
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    // Called for its side effect of refreshing worldRotation_.
    localToWorldMatrix();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local, hence the inverse on the left.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// Multiplies scales per axis up the chain and ignores rotations, so it is only approximate for a
// rotated child of a non-uniformly scaled parent.
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    const Vector3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }

Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

// Self rotates the delta but does not scale it, so the distance moved is in world units.
void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::World) SetPosition(position() + delta);
    else SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * turn);
    else SetRotation(turn * rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDegrees, Space relativeTo) {
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angleDegrees, axis));
    else SetRotation(Quaternion::AngleAxis(angleDegrees, axis) * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 direction = worldPosition - position();
    if (direction.sqrMagnitude() == 0) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a cycle
    // The world pose must be read before Detach, while the old parent still defines it.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    Detach();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    dirty_ = false;
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one;
        // A world scale of 6 under a parent scale of 3 becomes 2; an axis with zero parent scale
        // takes the world value undivided.
        auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
        SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                       divide(worldScale.z, parentScale.z)});
    }
    OnParentChanged();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Takes one name per round: "Grid/Cell3" looks for Grid, then for Cell3 among its children. The
// first match wins, with no return to a later namesake. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->gameObject()->name == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// Counts a transform as its own child, since the walk starts at this.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal: of four siblings three remain, so 9 becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    OnParentChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace engine
