#pragma once
#include "game/Engine.h"

namespace korvane {

// Switches its object, with whatever decoration hangs under it, off for the rest of the scene once
// the smoothed frame rate falls below `minFPS`: a slow machine keeps the notes fluid.
class PerformanceOptimizer : public Behaviour {
public:
    float minFPS = 15;
    float fps = 60;  // smoothed over about ten frames

    void Update() override;
};

}  // namespace korvane
