/*
 * Draws a trace while it is recorded and for a while after. The catcher and this object share one
 * list of points: the catcher writes cells, times and the head's meta, and LateUpdate rebuilds the
 * line, its shadow and the body's position from them unless the game is paused. SetTouchP replaces
 * the last point for one rebuild. Once the catcher sets finished, the object decides by itself
 * when to go.
 */
#include "game/editor/GMXEditNoteTrace.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Templates.h"
#include "game/editor/GMXEditCatcher.h"
#include "game/playfield/GMXNotes.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/sheet/ExMath.h"

namespace korvane {

GMXEditNoteTrace* GMXEditNoteTrace::CreateEditTrace(GMXNotes* gmxNotes, NoteArray notes, int noteIndex) {
    auto* trace = Templates::Instantiate("GMXEditNoteTrace")->GetComponent<GMXEditNoteTrace>();
    if (!trace) throw std::logic_error("the template GMXEditNoteTrace has no edit trace");
    trace->InitEditTrace(gmxNotes, std::move(notes), noteIndex);
    return trace;
}

void GMXEditNoteTrace::InitEditTrace(GMXNotes* gmxNotes, NoteArray list, int noteIndex) {
    notes = std::move(list);
    const Note& head = (*notes)[static_cast<size_t>(noteIndex)];
    Init(gmxNotes, Note::Type::Trace, ExMath::MsToSec(head.msec), head.GetI2(), 1.0f);
    headIndex = noteIndex;
    // Both buffers get the full 32 points up front, so a growing trace needs no resizing.
    linePs.assign(GMXEditCatcher::maxTraceNodes, Vector3::zero);
    shadowPs.assign(GMXEditCatcher::maxTraceNodes, Vector3::zero);
    // The recorded path has no guide and no approach rings: only the line, its shadow and the body
    // at the finger.
    touchGuideRender->SetEnabled(false);
    effect.SetVisible(false);
    gridEffect.SetVisible(false);
    gridEffect2.SetVisible(false);
    UpdateEditTraceLine();
    transform()->SetPosition(gmxNotes->GetGMXP(head.GetI2()));
}

void GMXEditNoteTrace::SetTouchP(Vector3 p) {
    touchP = p;
    isNewTouchP = true;
}

// A point moves along z by its age times the speed: at a speed of 4, one recorded 0.5 s ago stands
// 2 units further along z than its cell.
Vector3 GMXEditNoteTrace::RecededPoint(Vector3 cellP, int msec) const {
    cellP.z += (Game::Sec() - ExMath::MsToSec(msec)) * speed();
    return cellP;
}

void GMXEditNoteTrace::UpdateEditTraceLine() {
    const std::vector<Note>& list = *notes;
    const Note& head = list[static_cast<size_t>(headIndex)];
    // meta is the number of points, head included. The clamp keeps at least the head, so the index
    // of the last point is never negative, and stops at the end of the 32 entries.
    lineCount = std::clamp(head.meta, 1, GMXEditCatcher::maxTraceNodes - headIndex);
    tailIndex = headIndex + lineCount - 1;
    period = ExMath::MsToSec(list[static_cast<size_t>(tailIndex)].msec) - ExMath::MsToSec(head.msec);
    const float y = floorY();
    for (int i = 0; i < lineCount; ++i) {
        const Note& node = list[static_cast<size_t>(headIndex + i)];
        const bool last = i == lineCount - 1;
        const Vector3 at = last && isNewTouchP ? touchP : gmxNotes->GetGMXP(node.GetI2());
        const Vector3 p = RecededPoint(at, node.msec);
        linePs[static_cast<size_t>(i)] = p;
        shadowPs[static_cast<size_t>(i)] = {p.x, y, p.z};
    }
    // The floor point serves one rebuild; without a new SetTouchP the last point falls back to its
    // node's cell.
    isNewTouchP = false;
    lineRender->SetPositionCount(lineCount);
    shadowRender->SetPositionCount(lineCount);
    for (int i = 0; i < lineCount; ++i) {
        lineRender->SetPosition(i, linePs[static_cast<size_t>(i)]);
        shadowRender->SetPosition(i, shadowPs[static_cast<size_t>(i)]);
    }
    // The body rides on the moving end, where the finger is.
    const Vector3 end = linePs[static_cast<size_t>(lineCount - 1)];
    transform()->SetPosition(end);
    shadow.transform()->SetPosition({end.x, y, end.z});
}

void GMXEditNoteTrace::LateUpdate() {
    if (GameBehaviour::pause()) return;
    UpdateEditTraceLine();
    if (!finished) return;
    // Gone once receded out of sight, or when a rewind took the video back before it.
    const float now = Game::Sec();
    // A path whose last node is at 12.0 s goes once the time passes 14.5 s.
    const float endSec = ExMath::MsToSec((*notes)[static_cast<size_t>(tailIndex)].msec);
    if (now - endSec > keepSec || now < noteSec()) Destroy(gameObject());
}

}  // namespace korvane
