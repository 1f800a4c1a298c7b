#pragma once
#include "game/Engine.h"

namespace korvane {

// A floor piece that follows the camera base in steps of `oneSize`, so a finite piece seems endless.
class LoopFloor : public Behaviour {
public:
    float oneSize = 10;  // 10 when not positive

    void Start() override;
    void Update() override;
};

}  // namespace korvane
