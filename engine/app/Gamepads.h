#pragma once

namespace engine {

// The gamepads attached to the computer, reached through the running backend: the SDL backend
// opens every game controller as it is attached and closes it as it goes; the headless backend
// simulates them for tests. Without a running engine there are none.
class Gamepads {
public:
    static int count();
    // Both rumble motors of every attached gamepad, strengths from 0 (still) to 1 (full, values
    // outside are clamped), for durationMs (nothing when it is not positive). A new call replaces
    // the rumble still running.
    static void Rumble(float lowFrequency, float highFrequency, int durationMs);
};

}  // namespace engine
