#pragma once

namespace korvane {

// Vibration of the device in four strengths (XS 50 ms, S 100 ms, M 200 ms, L 500 ms), through
// `VibAndroid` (on the desktop, gamepad rumble). The stored "Vibration" 0 turns it off.
class VibManager {
public:
    static void VibXS() { Vib(0); }
    static void VibS() { Vib(1); }
    static void VibM() { Vib(2); }
    static void VibL() { Vib(3); }
    // Strength 0 to 3 when "Vibration" (default 1) is not 0.
    static void Vib(int type);
    // Strength 0 to 3 whatever the setting; other values do nothing.
    static void Vibrate(int type);
};

}  // namespace korvane
