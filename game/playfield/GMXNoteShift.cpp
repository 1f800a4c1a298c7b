/*
 * Adds a sideways offset to a note's straight approach and takes it away shortly before its time.
 */
#include "game/playfield/GMXNoteShift.h"

namespace korvane {

GMXNoteShift* GMXNoteShift::CreateShift(GMXNotes* gmxNotes, float sec, Vector2Int xy, bool right) {
    GMXNoteShift* note = Make<GMXNoteShift>("GMXNoteShift", gmxNotes, sec, xy, 1.0f);
    note->InitShift(xy, right);
    // Make already ran one step before v was set, so this second one puts the note at its side
    // offset.
    note->FrameStep();
    return note;
}

void GMXNoteShift::InitShift(Vector2Int /*xy*/, bool right) {
    v = right ? Vector2(-3.3333333f, 0) : Vector2(3.3333333f, 0);
}

void GMXNoteShift::UpdateShiftP(float dt) {
    // The share of v still left: 1 before -0.7, 0.5 at -0.55, and 0 from -0.4 on, where Min holds
    // it.
    const float c = dt < -0.7f ? 1.0f : (Mathf::Min(dt, -0.4f) + 0.7f) * -3.3333335f + 1;
    const Vector3 cell = CellPosition();
    const Vector3 at(cell.x + c * v.x, cell.y + c * v.y, cell.z - speed() * dt);
    transform()->SetPosition(at);
    PlaceShadowAndCellEffects(at);
}

}  // namespace korvane
