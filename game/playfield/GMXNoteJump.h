#pragma once
#include "game/playfield/GMXNoteTap.h"

namespace korvane {

// A note that hops between the height of row 0 of its column and its own row, landing on its own row
// at its time. Only row 2 gets it from the variant draw; in row 0 it does not move vertically.
class GMXNoteJump : public GMXNoteTap {
public:
    static GMXNoteJump* CreateJump(GMXNotes* gmxNotes, float sec, Vector2Int xy);
    void UpdateJumpP(float dt);

protected:
    void UpdatePosition(float dt) override { UpdateJumpP(dt); }
};

}  // namespace korvane
