#pragma once
#include "game/playfield/GMXNoteTap.h"

namespace korvane {

// A note that starts three quarters of its speed-second behind its cell, creeps, and accelerates to
// one and a half times its speed at its time; after its time it goes on at full speed.
class GMXNoteAccel : public GMXNoteTap {
public:
    static GMXNoteAccel* CreateAccel(GMXNotes* gmxNotes, float sec, Vector2Int xy);
    void UpdateAccelP(float dt);

protected:
    void UpdatePosition(float dt) override { UpdateAccelP(dt); }
};

}  // namespace korvane
