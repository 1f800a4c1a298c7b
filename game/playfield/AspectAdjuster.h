#pragma once
#include "game/Engine.h"

namespace korvane {

// Keeps the camera's viewport within a range of shapes: on a screen wider than `aspectWperH_Max` the
// viewport is narrowed to that shape and centred, on one taller than `aspectWperH_Min` it is
// lowered; within the range it covers the screen.
class AspectAdjuster : public Behaviour {
public:
    float aspectWperH_Min = 0.5f;
    float aspectWperH_Max = 1.0f;

    void Update() override;
};

}  // namespace korvane
