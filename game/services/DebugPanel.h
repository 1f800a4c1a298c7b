#pragma once
#include "game/Engine.h"

namespace korvane {

// A developer's panel that layouts may still carry: it switches its element off as soon as it is
// made, so players never see it.
class DebugPanel : public Behaviour {
public:
    static void Register();
    void Awake() override;
};

}  // namespace korvane
