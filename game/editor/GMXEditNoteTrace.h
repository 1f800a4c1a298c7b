#pragma once
#include "engine/math/Vector3.h"
#include "game/playfield/GMXNoteTrace.h"

namespace korvane {

// The trace being recorded, drawn over the catcher's own list of points: each point stands behind
// its cell by the time since it was recorded, so the path recedes as a recorded tap does, and the
// moving end follows the finger (on its cell, or on the floor off the grid). It goes once the whole
// path has receded out of sight after the trace ended.
class GMXEditNoteTrace : public GMXNoteTrace {
public:
    static constexpr float keepSec = 2.5f;  // seconds a finished path stays after its end node

    bool isNewTouchP = false;
    Vector3 touchP;
    bool finished = false;  // the catcher ended the trace

    static GMXEditNoteTrace* CreateEditTrace(GMXNotes* gmxNotes, NoteArray notes, int noteIndex);
    void InitEditTrace(GMXNotes* gmxNotes, NoteArray notes, int noteIndex);
    void SetTouchP(Vector3 p);
    void UpdateEditTraceLine();

    void Update() override {}
    void LateUpdate() override;

protected:
    void FrameStep() override {}

private:
    Vector3 RecededPoint(Vector3 cellP, int msec) const;
};

}  // namespace korvane
