#pragma once
#include "engine/math/Vector2.h"
#include "game/playfield/GMXNoteTap.h"

namespace korvane {

// A note that approaches one lane to the side and slides into its own lane between 0.7 s and 0.4 s
// before its time; after its time it goes on at full speed.
class GMXNoteShift : public GMXNoteTap {
public:
    // The sideways offset at which the note starts: one lane pitch to the left when it moves right.
    Vector2 v;

    static GMXNoteShift* CreateShift(GMXNotes* gmxNotes, float sec, Vector2Int xy, bool right);
    void InitShift(Vector2Int xy, bool right);
    void UpdateShiftP(float dt);

protected:
    void UpdatePosition(float dt) override { UpdateShiftP(dt); }
};

}  // namespace korvane
