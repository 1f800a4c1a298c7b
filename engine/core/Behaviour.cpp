/*
 * Turns changes of the enabled flag, the object's activity and a requested destruction into paired
 * OnEnable and OnDisable calls, and passes coroutines on to the Runtime.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (awoken_) RefreshEnabledState();
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

void Behaviour::RefreshEnabledState() {
    const bool want = awoken_ && enabled_ && !destroyRequested_ && gameObject()->activeInHierarchy();
    if (want == enableCalled_) return;
    // Set before the hook runs, so a SetEnabled call made inside OnEnable or OnDisable is compared
    // with the new state and does not repeat the same hook.
    enableCalled_ = want;
    if (want) {
        OnEnable();
        if (!started_) Runtime::I().QueueStart(this);
    } else {
        OnDisable();
    }
}

CoroutineId Behaviour::StartCoroutine(Coroutine coroutine) {
    if (!coroutine.valid()) return {};
    // The enabled flag is not asked: a disabled behaviour on an active object may still start
    // coroutines.
    if (!gameObject() || !gameObject()->activeInHierarchy() || destroyRequested_) {
        Debug::LogError("StartCoroutine on an inactive or destroyed object: " +
                        (gameObject() ? gameObject()->name : std::string("(none)")));
        return {};
    }
    return Runtime::I().StartCoroutine(this, std::move(coroutine));
}

void Behaviour::StopCoroutine(CoroutineId id) {
    if (id && coroutineCount_ > 0) Runtime::I().StopCoroutine(this, id);
}

void Behaviour::StopAllCoroutines() {
    if (coroutineCount_ > 0) Runtime::I().StopAllCoroutines(this);
}

}  // namespace engine
