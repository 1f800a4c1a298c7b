#pragma once
#include <memory>

#include "engine/core/Object.h"

namespace engine {

// A weak handle to a game object or component. It reads null once the object has been removed (at the
// end of the frame in which it was destroyed), which is how "the slot is empty when the note destroyed
// itself" works. Copying shares the object's life token; the handle never keeps the object alive.
template<class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : life_(object ? object->life() : nullptr), object_(object) {}
    template<class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && life_->object ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Null or destroyed (including a pending destroy): "no longer takes part in the game".
    bool alive() const { return get() && !get()->destroyRequested(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    void reset() {
        life_.reset();
        object_ = nullptr;
    }

private:
    std::shared_ptr<ObjectLife> life_;
    T* object_ = nullptr;
};

}  // namespace engine
