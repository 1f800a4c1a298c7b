/*
 * Moves a note along z on a cubic curve before its time and in a straight line after it.
 */
#include "game/playfield/GMXNoteAccel.h"

namespace korvane {

GMXNoteAccel* GMXNoteAccel::CreateAccel(GMXNotes* gmxNotes, float sec, Vector2Int xy) {
    return Make<GMXNoteAccel>("GMXNoteAccel", gmxNotes, sec, xy, 1.0f);
}

void GMXNoteAccel::UpdateAccelP(float dt) {
    const Vector3 cell = CellPosition();
    const float s = speed();
    float z;
    if (dt < 0) {
        const float u = dt / 1.5f + 1;  // 0 at creation, 1 at the note's time
        // At dt = -0.75 u is 0.5, which leaves 0.875 * 0.75 = 0.656 of s to go.
        z = cell.z + (1 - u * (u * u)) * (s * 0.75f);
    } else {
        z = cell.z - s * dt;
    }
    const Vector3 at(cell.x, cell.y, z);
    transform()->SetPosition(at);
    PlaceShadowAndCellEffects(at);
}

}  // namespace korvane
