/*
 * Moves a note along z while a cosine of the time swings its height between two rows.
 */
#include "game/playfield/GMXNoteJump.h"

#include <cmath>

#include "game/playfield/GMXNotes.h"

namespace korvane {

GMXNoteJump* GMXNoteJump::CreateJump(GMXNotes* gmxNotes, float sec, Vector2Int xy) {
    return Make<GMXNoteJump>("GMXNoteJump", gmxNotes, sec, xy, 1.0f);
}

void GMXNoteJump::UpdateJumpP(float dt) {
    const float d = dt > 0 ? dt * 0.5f : dt;
    const Vector3 cell = CellPosition();
    const Vector3 rowZero = gmxNotes->GetGMXP(ixy().x, 0);
    // At d = -0.5 the cosine is 0, which puts the note at row 0's height; at d = -1 or 0 its size
    // is 1, the note's own row.
    const float c = std::fabs(static_cast<float>(std::cos(static_cast<double>(d * Mathf::PI))));
    const Vector3 at(cell.x, cell.y - (1 - c) * (cell.y - rowZero.y), cell.z - d * speed());
    transform()->SetPosition(at);
    PlaceShadowAndCellEffects(at);
}

}  // namespace korvane
