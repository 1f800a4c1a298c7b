#pragma once
#include <memory>

namespace engine {

class Object;

// Shared between an object and every Ref to it; `object` is cleared when the object is removed, so that
// weak handles read null from then on.
struct ObjectLife {
    Object* object;
};

// Base of game objects and components: carries the life token behind Ref<T> and the destroy request.
class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>(ObjectLife{this})) {}
    virtual ~Object() { life_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Deferred: the object finishes the current phase, gets no later phase, and is removed after
    // LateUpdate (or at the end of the frame when destroyed later than that).
    static void Destroy(Object* object);
    // Removes the object once Time::time has advanced by `delaySeconds` (game time).
    static void Destroy(Object* object, float delaySeconds);

    // True from the call of Destroy on (the object may still be in memory until the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

protected:
    // Called once by Destroy; subclasses mark their parts and queue themselves for removal.
    virtual void RequestDestroy() = 0;
    bool destroyRequested_ = false;

private:
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
