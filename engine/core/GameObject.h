#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

// A named object in the scene with a tag, an active flag, a Transform (always its first component) and
// further components. Objects belong to the Runtime's current scene unless made persistent with
// SceneManager::DontDestroyOnLoad.
class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // A new active object under `parent` (or at the root), with a plain Transform.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The same with a Transform subclass, e.g. RectTransform for user-interface elements.
    template<class TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr) {
        static_assert(std::is_base_of_v<Transform, TTransform>);
        return CreateImpl(std::move(name), parent, std::make_unique<TTransform>());
    }

    Transform* transform() const { return transform_; }
    template<class TTransform>
    TTransform* transformAs() const {
        return dynamic_cast<TTransform*>(transform_);
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view other) const { return tag == other; }
    bool persistent() const { return persistent_; }

    // Behaviours get Awake and OnEnable at once when the object is active (or, inside a template or
    // scene build, when the build ends).
    template<class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T> && !std::is_base_of_v<Transform, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }

    template<class T>
    T* GetComponent() const {
        for (const auto& component : components_)
            if (auto* found = dynamic_cast<T*>(component.get()); found && !component->destroyRequested()) return found;
        return nullptr;
    }
    template<class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_)
            if (auto* match = dynamic_cast<T*>(component.get()); match && !component->destroyRequested())
                found.push_back(match);
        return found;
    }
    // This object first, then its descendants depth-first; inactive objects only when asked.
    template<class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (Transform* child : transform_->children())
            if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template<class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    template<class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* found = t->gameObject()->GetComponent<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Lookups over the live objects of every loaded scene; Find and FindWithTag skip inactive objects.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

protected:
    void RequestDestroy() override;

private:
    friend class Runtime;
    friend class SceneManager;
    friend class Component;
    GameObject() = default;
    static GameObject* CreateImpl(std::string name, Transform* parent, std::unique_ptr<Transform> transform);
    void AttachComponent(std::unique_ptr<Component> component);
    template<class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* own : GetComponents<T>()) found.push_back(own);
        for (Transform* child : transform_->children()) child->gameObject()->CollectInChildren(found, includeInactive);
    }

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool removed_ = false;
};

// Component's forwarding helpers, defined here where GameObject is complete.
inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
inline bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }
template<class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template<class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}

namespace detail {
Transform* FindDescendantByName(const Transform* root, std::string_view name);
}

template<class T>
T* Component::FindChild(std::string_view name) const {
    Transform* found = name.find('/') != std::string_view::npos ? transform()->Find(name)
                                                                : detail::FindDescendantByName(transform(), name);
    if (!found) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return found->gameObject();
    } else {
        return found->gameObject()->template GetComponent<T>();
    }
}

}  // namespace engine
