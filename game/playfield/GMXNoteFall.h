#pragma once
#include "game/playfield/GMXNoteTap.h"

namespace korvane {

// A note that comes down in a straight line from half its speed above its cell, lands 0.5 s before
// its time, bounces once (0.5 units high, over by 0.3 s before its time) and rests on the cell.
class GMXNoteFall : public GMXNoteTap {
public:
    static GMXNoteFall* CreateFall(GMXNotes* gmxNotes, float sec, Vector2Int xy);
    void UpdateFallP(float dt);
    // Places the note y above its cell, d seconds of travel along z from it.
    void UpdateFallP(float d, float y);

protected:
    void UpdatePosition(float dt) override { UpdateFallP(dt); }
};

}  // namespace korvane
