#pragma once

namespace korvane {

// Vibration of the device in four strengths (XS 50 ms, S 100 ms, M 200 ms, L 500 ms). On the desktop
// this will become gamepad rumble; until the device services are built the calls do nothing, so
// their callers (scoring, traces, the loading panel) are already in place.
class VibManager {
public:
    static void VibXS() { Vib(0); }
    static void VibS() { Vib(1); }
    static void VibM() { Vib(2); }
    static void VibL() { Vib(3); }
    // Strength 0 to 3; other values do nothing.
    static void Vib(int type);
};

}  // namespace korvane
