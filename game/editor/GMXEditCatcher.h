#pragma once
#include "engine/math/Vector2.h"
#include "game/Engine.h"
#include "game/sheet/Note.h"
#include "game/sheet/NoteArray.h"

namespace korvane {

class GMXEditNoteTrace;
class GMXNoteTap;
class GMXNotesEditor;

// Follows one finger of the recorder from its press on a cell. 0.25 s after the press it registers a
// tap (the finger was lifted or left the cell) or a trace (still held on its cell); a trace then grows
// by one point for every cell the finger enters, follows the finger on the floor off the grid, and
// ends when the finger lifts, the ray off the grid misses the floor, or it has 32 points.
class GMXEditCatcher : public Behaviour {
public:
    static constexpr float noteDefiniteSec = 0.25f;
    static constexpr int maxTraceNodes = 32;

    Ref<GMXNoteTap> noteTap;
    Ref<GMXEditNoteTrace> noteTrace;
    GMXNotesEditor* editor = nullptr;
    int fingerId = -1;
    Note::Type type = Note::Type::Tap;
    float noteSec = 0;
    int gridId = 0;
    int registIndex = -1;
    // Entry 0 is the note or the trace's head, later entries the trace's nodes; shared with the trace
    // object, which keeps drawing it after the catcher is gone.
    NoteArray notes;
    int localNotesIndex = 1;
    bool touchUpdated = false;
    int touchGridIndex = -1;
    int prevTouchGridIndex = -1;
    Vector2 touchSP;

    static GMXEditCatcher* Create(GMXNotesEditor* editor, int fingerId, float sec, int gridId, Vector2 touchSP);
    void Init(GMXNotesEditor* editor, int fingerId, float sec, int gridId, Vector2 touchSP);
    void SetTouch(int gridIndex, Vector2 touchSP);

    int RegistTap();
    int RegistTrace();
    bool IncrementLocalNoteIndexForTrace();
    void FinalizeTrace();
    // Gone from the recording (the object itself goes at the end of the frame).
    void Remove();
    bool removed() const { return removed_; }

    void Update() override;

private:
    Note& At(int i) { return (*notes)[static_cast<size_t>(i)]; }
    static int NowMs();
    void Release() { fingerId = -1; }

    bool removed_ = false;
};

}  // namespace korvane
