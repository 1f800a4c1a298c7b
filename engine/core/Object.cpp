/*
 * Turns destroy requests into removals: an immediate one calls the object's own RequestDestroy, a
 * delayed one waits in the Runtime, and repeats are ignored.
 */
#include "engine/core/Object.h"

#include "engine/core/Runtime.h"

namespace engine {

void Object::Destroy(Object* object) {
    if (!object || object->destroyRequested_) return;
    object->RequestDestroy();
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object || object->destroyRequested_) return;
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    Runtime::I().QueueDestroy(object, delaySeconds);
}

}  // namespace engine
