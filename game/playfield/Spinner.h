#pragma once
#include "engine/core/Transform.h"
#include "game/Engine.h"

namespace korvane {

// Turns its "Progress" element about z at `RotationSpeed` degrees per second of real time: a busy
// sign that keeps turning while the game's clock is stopped.
class Spinner : public Behaviour {
public:
    float RotationSpeed = 100;
    Transform* Progress = nullptr;

    static void Register();  // layout component "Spinner" ({RotationSpeed})

    void Awake() override;
    void Update() override;
};

}  // namespace korvane
