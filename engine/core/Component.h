#pragma once
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// Something attached to one game object. Components are made with GameObject::AddComponent and owned
// by their object; other code holds them through Ref<T>.
class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    template<class T>
    T* GetComponent() const;
    template<class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // The component T of the first descendant (depth-first, this object excluded) named `name`, or of
    // the descendant at a path of child names ("Panel/btnOk") when `name` holds a "/"; null if none.
    template<class T>
    T* FindChild(std::string_view name) const;
    bool CompareTag(std::string_view tag) const;

protected:
    void RequestDestroy() override;

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
