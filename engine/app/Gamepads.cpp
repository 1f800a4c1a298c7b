/*
 * Passes calls on to the backend of the current Runtime, looked up anew each time, so no pointer
 * to the engine is kept here between calls.
 */
#include "engine/app/Gamepads.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

int Gamepads::count() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->backend().GamepadCount() : 0;
}

void Gamepads::Rumble(float lowFrequency, float highFrequency, int durationMs) {
    Runtime* runtime = Runtime::Current();
    if (!runtime || durationMs <= 0) return;
    runtime->backend().Rumble(std::clamp(lowFrequency, 0.0f, 1.0f), std::clamp(highFrequency, 0.0f, 1.0f), durationMs);
}

}  // namespace engine
