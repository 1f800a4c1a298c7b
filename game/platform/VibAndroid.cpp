/*
 * Turns a vibration request into gamepad rumble, clamping before the narrowing to int: 5 ms
 * becomes 50, 2000 ms becomes 500.
 */
#include "game/platform/VibAndroid.h"

#include <algorithm>

#include "engine/app/Gamepads.h"

namespace korvane {

void VibAndroid::Vib(int64_t milliseconds) {
    if (engine::Gamepads::count() == 0) return;
    const int64_t ms = std::clamp(milliseconds, minMilliseconds, maxMilliseconds);
    engine::Gamepads::Rumble(strength, strength, static_cast<int>(ms));
}

}  // namespace korvane
