#pragma once
#include <typeinfo>
#include <unordered_map>

#include "engine/core/GameObject.h"

namespace engine {

// Component lookups for the user interface's walks, which run over every element twice a frame.
// dynamic_cast searches the class tree (comparing type names) on every call, which was most of a
// long list's frame; here the answer is kept per concrete class, so a lookup costs one hash of the
// type. The same results as dynamic_cast, GetComponent and GetComponents. Main thread only.
template<class T>
T* ComponentAs(Component* component) {
    if (!component) return nullptr;
    static std::unordered_map<const std::type_info*, bool> isT;
    const std::type_info* type = &typeid(*component);
    auto known = isT.find(type);
    if (known == isT.end()) known = isT.emplace(type, dynamic_cast<T*>(component) != nullptr).first;
    // Every class of the engine derives from Component without virtual bases: the static cast is
    // the same adjustment dynamic_cast makes.
    return known->second ? static_cast<T*>(component) : nullptr;
}

// The first live component T of `go` (GameObject::GetComponent).
template<class T>
T* FindComponent(const GameObject& go) {
    for (const auto& component : go.components())
        if (T* found = ComponentAs<T>(component.get()); found && !component->destroyRequested()) return found;
    return nullptr;
}

// Calls `visit` with each live component T of `go`, in order (GameObject::GetComponents).
template<class T, class Visit>
void ForEachComponent(const GameObject& go, Visit&& visit) {
    for (const auto& component : go.components())
        if (T* found = ComponentAs<T>(component.get()); found && !component->destroyRequested()) visit(*found);
}

}  // namespace engine
