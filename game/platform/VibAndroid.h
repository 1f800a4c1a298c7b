#pragma once
#include <cstdint>

namespace korvane {

// The device's vibrator. On the desktop it is the rumble of every attached gamepad, both motors at
// `strength`; without a gamepad nothing happens.
class VibAndroid {
public:
    static constexpr float strength = 0.6f;
    // A gamepad's rumble is only felt from about 50 ms, and a long one drowns the next notes.
    static constexpr int64_t minMilliseconds = 50;
    static constexpr int64_t maxMilliseconds = 500;

    // Vibrates for the milliseconds, clamped to [minMilliseconds, maxMilliseconds].
    static void Vib(int64_t milliseconds);
};

}  // namespace korvane
