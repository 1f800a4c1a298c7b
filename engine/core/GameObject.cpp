/*
 * Creates scene objects, attaches components, and handles activation, destruction and lookup, with
 * the Runtime keeping the objects and scheduling their behaviours. A new object is handed to the
 * Runtime and used through a raw pointer from then on. Attaching a behaviour or changing the
 * effective active state sends requests to the Runtime, and destruction marks and queues objects
 * there. Lookups scan the Runtime's object list and skip entries that are removed, marked for
 * destruction or inactive.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"

namespace engine {

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateImpl(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateImpl(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    std::unique_ptr<GameObject> object(new GameObject());
    object->name = std::move(name);
    // transform_ is a bare pointer to the first entry of components_; moving the unique_ptr below
    // does not move the Transform itself, so the pointer stays valid.
    object->transform_ = transform.get();
    transform->gameObject_ = object.get();
    object->components_.push_back(std::move(transform));
    GameObject* raw = Runtime::I().AdoptObject(std::move(object));
    if (parent) raw->transform_->SetParent(parent, false);
    return raw;
}

bool GameObject::activeInHierarchy() const {
    // The walk starts at the object's own Transform, so a single inactive object anywhere up to
    // the root makes the result false.
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set before the behaviour is registered or woken, since its code may reach the
    // object through gameObject_.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    if (auto* behaviour = dynamic_cast<Behaviour*>(raw)) {
        Runtime::I().RegisterBehaviour(behaviour);
        if (activeInHierarchy()) Runtime::I().RequestWake(behaviour);
    }
}

namespace {

// Wakes (when first active) or enables and disables every behaviour of the subtree after an
// activation change; deactivation also stops their coroutines.
void RefreshSubtree(GameObject* object, Runtime& runtime) {
    const bool active = object->activeInHierarchy();
    for (const auto& component : object->components()) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (!behaviour || behaviour->destroyRequested()) continue;
        if (active) {
            runtime.RequestWake(behaviour);
        } else {
            behaviour->StopAllCoroutines();
            runtime.RefreshEnabledState(behaviour);  // OnDisable
        }
    }
    // A child that is switched off itself was inactive before the change and still is, so its
    // whole branch needs no refresh.
    for (Transform* child : object->transform()->children())
        if (child->gameObject()->activeSelf()) RefreshSubtree(child->gameObject(), runtime);
}

}  // namespace

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // The effective state is compared, not just the flag: under an inactive parent only the flag
    // changes here, and it takes effect when RefreshSubtree later comes down from that parent.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    if (activeInHierarchy() != wasActive) RefreshSubtree(this, Runtime::I());
}

namespace {

// Descendants are queued after their root: they normally go with it, and one moved out of the tree
// before the removal still goes on its own instead of staying behind, marked but never removed.
void QueueSubtree(Runtime& runtime, GameObject* object) {
    runtime.QueueDestroy(object);
    for (Transform* child : object->transform()->children()) QueueSubtree(runtime, child->gameObject());
}

}  // namespace

void GameObject::RequestDestroy() {
    Runtime& runtime = Runtime::I();
    runtime.MarkDestroyRequested(this);
    QueueSubtree(runtime, this);
}

// When several objects match, the first in the Runtime's list order is returned; null when none
// does.
GameObject* GameObject::Find(std::string_view name) {
    for (const auto& object : Runtime::I().objects())
        if (!object->removed_ && !object->destroyRequested() && object->name == name && object->activeInHierarchy())
            return object.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const auto& object : Runtime::I().objects())
        if (!object->removed_ && !object->destroyRequested() && object->tag == tag && object->activeInHierarchy())
            return object.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (const auto& object : Runtime::I().objects())
        if (!object->removed_ && !object->destroyRequested() && object->tag == tag && object->activeInHierarchy())
            found.push_back(object.get());
    return found;
}

}  // namespace engine
