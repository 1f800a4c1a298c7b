#pragma once
#include "game/Engine.h"

namespace korvane {

// Puts the camera at the distance that shows the grid whole on this screen's shape: `rate9_19Z` on a
// tall 9:19 phone, `rate3_4Z` on a squat 3:4 screen, linearly in between (and clamped beyond).
class GMXCameraAspectFitter : public Behaviour {
public:
    static constexpr float minRate = 0.47368422f;  // 9 / 19
    static constexpr float maxRate = 0.75f;        // 3 / 4

    float rate3_4Z = 0;   // the camera's world z on a 3:4 screen
    float rate9_19Z = 0;  // and on a 9:19 screen

    // The camera's z for a screen of this width over height.
    float FittedZ(float aspect) const;

    void Start() override;
};

}  // namespace korvane
