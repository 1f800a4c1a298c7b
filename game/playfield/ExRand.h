#pragma once
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace korvane {

// Random values for presentation that needs no reproducibility, from one process-wide generator
// seeded by the system, and again by every play (so that a replay shakes the camera as the play
// did). Never use it for anything a play's result depends on (that is Rand).
class ExRand {
public:
    static void Seed(uint32_t seed);
    static float FU();                     // 0 to 1 inclusive
    static float FS();                     // -1 to 1 inclusive
    static int I(int min, int max);        // min to max - 1; min when max <= min
    static float F(float min, float max);  // (max - min) * FU() + min
    static engine::Vector3 UV3();          // uniform on the unit sphere
    static engine::Vector3 V3();           // uniform inside the unit ball
    static engine::Vector2 V2();           // uniform inside the unit circle
};

}  // namespace korvane
