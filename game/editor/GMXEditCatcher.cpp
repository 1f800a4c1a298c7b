/*
 * Turns one finger's reports into a tap or a trace in the editor's note array. After the press the
 * editor reports the finger through SetTouch, and Update consumes the latest report, taking a
 * frame without one as the finger lifted. The catcher works on its own list, where entry
 * localNotesIndex is the open end that moves with the finger. Registering copies that list into
 * the editor's array, and finishing a trace copies it again over the same entries.
 */
#include "game/editor/GMXEditCatcher.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Templates.h"
#include "game/editor/GMXEditNoteTrace.h"
#include "game/editor/GMXNotesEditor.h"
#include "game/playfield/GMXNoteTap.h"
#include "game/session/Game.h"
#include "game/sheet/ExMath.h"

namespace korvane {

GMXEditCatcher* GMXEditCatcher::Create(GMXNotesEditor* editor, int fingerId, float sec, int gridId, Vector2 touchSP) {
    auto* catcher = Templates::Instantiate("GMXEditCatcher")->GetComponent<GMXEditCatcher>();
    if (!catcher) throw std::logic_error("the template GMXEditCatcher has no catcher");
    catcher->Init(editor, fingerId, sec, gridId, touchSP);
    return catcher;
}

int GMXEditCatcher::NowMs() { return ExMath::SecToMs(Game::Sec()); }

void GMXEditCatcher::Init(GMXNotesEditor* owner, int finger, float sec, int cell, Vector2 sp) {
    editor = owner;
    fingerId = finger;
    type = Note::Type::Tap;
    noteSec = sec;
    gridId = cell;
    notes = std::make_shared<std::vector<Note>>(maxTraceNodes);
    const Vector2Int xy = GMXNotes::GetGridIXYbyGridIndex(cell);
    At(0) = {Note::Type::Tap, ExMath::SecToMs(sec), xy.x, xy.y, 0, 0};
    At(1) = At(0);
    localNotesIndex = 1;
    SetTouch(cell, sp);
    noteTap = Ref<GMXNoteTap>(GMXNoteTap::Create(editor, sec, xy));
}

void GMXEditCatcher::SetTouch(int gridIndex, Vector2 sp) {
    touchUpdated = true;
    touchSP = sp;
    prevTouchGridIndex = touchGridIndex;
    touchGridIndex = gridIndex;
}

void GMXEditCatcher::Update() {
    if (removed_) return;
    if (touchUpdated) {
        touchUpdated = false;
        if (type == Note::Type::Trace) {
            Note& end = At(localNotesIndex);
            if (touchGridIndex < 0) {
                if (std::optional<Vector3> hit = editor->RaycastFloor(touchSP)) {
                    if (noteTrace) noteTrace->SetTouchP(*hit);
                    end.msec = NowMs();
                } else {
                    FinalizeTrace();
                    return;
                }
            } else if (touchGridIndex == gridId) {
                end.msec = NowMs();
            } else {
                gridId = touchGridIndex;
                const Vector2Int xy = GMXNotes::GetGridIXYbyGridIndex(gridId);
                // The open end is fixed at the entered cell, then a copy of it becomes the new
                // open end. With localNotesIndex 1, entry 1 takes the cell, the index goes to 2,
                // meta to 3, and entry 2 starts as a copy of entry 1.
                end = {Note::Type::Trace, NowMs(), xy.x, xy.y, 0, 0};
                if (IncrementLocalNoteIndexForTrace()) return;
                At(localNotesIndex) = At(localNotesIndex - 1);
            }
        } else if (touchGridIndex != gridId) {
            Release();  // slid to another cell or off the grid: a tap
        }
    } else if (fingerId >= 0) {
        Release();  // no report: the finger was lifted
        if (type == Note::Type::Trace) {
            FinalizeTrace();
            return;
        }
    }
    // A finger lifted after 0.1 s still waits here until 0.25 s have passed; its note keeps the
    // time of the press.
    if (registIndex < 0 && Game::Sec() - noteSec >= noteDefiniteSec) {
        if (fingerId < 0) RegistTap();
        else RegistTrace();
    }
}

int GMXEditCatcher::RegistTap() {
    registIndex = editor->Regist(*notes);
    Remove();
    return registIndex;
}

int GMXEditCatcher::RegistTrace() {
    type = Note::Type::Trace;
    // The head's type must change before Regist, which reads it to reserve the whole list instead
    // of one entry. A meta of 2 counts the head and the open end.
    At(0).type = Note::Type::Trace;
    At(0).meta = 2;
    At(1) = At(0);
    At(1).msec = NowMs();
    if (noteTap) Destroy(noteTap->gameObject());
    noteTap.reset();
    noteTrace = Ref<GMXEditNoteTrace>(GMXEditNoteTrace::CreateEditTrace(editor, notes, 0));
    registIndex = editor->Regist(*notes);
    return registIndex;
}

bool GMXEditCatcher::IncrementLocalNoteIndexForTrace() {
    if (localNotesIndex < maxTraceNodes - 1) {
        ++localNotesIndex;
        At(0).meta = localNotesIndex + 1;
        return false;
    }
    FinalizeTrace();
    return true;
}

void GMXEditCatcher::FinalizeTrace() {
    // Regist copied the list when the trace began, so the points added since then reach the
    // editor's array only here.
    editor->RegistTraceFinish(registIndex, *notes);
    Release();
    Remove();
}

void GMXEditCatcher::Remove() {
    if (removed_) return;
    removed_ = true;
    Release();
    if (noteTrace) noteTrace->finished = true;
    Destroy(gameObject());
}

}  // namespace korvane
