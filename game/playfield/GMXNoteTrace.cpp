#include "game/playfield/GMXNoteTrace.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/core/Templates.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/EvalText.h"
#include "game/playfield/GMXGround.h"
#include "game/playfield/GMXNotes.h"
#include "game/services/VibManager.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/sheet/ExMath.h"
#include "game/sheet/Rand.h"

namespace korvane {

namespace {

const Note unfilled{};

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

GMXNoteTrace* GMXNoteTrace::CreateTrace(GMXNotes* gmxNotes, NoteArray notes, int noteIndex) {
    GMXNoteTrace* trace = Templates::Instantiate("GMXNoteTrace")->GetComponent<GMXNoteTrace>();
    if (!trace) throw std::logic_error("the template GMXNoteTrace has no trace note");
    trace->InitTrace(gmxNotes, std::move(notes), noteIndex);
    // Drawn on its path from its first frame on.
    trace->FrameStep();
    return trace;
}

void GMXNoteTrace::Awake() {
    GMXNoteTap::Awake();
    lineRender = FindChild<LineRenderer>(lineName);
    shadowRender = FindChild<LineRenderer>(shadowLineName);
    touchGuideRender = FindChild<LineRenderer>(touchGuideName);
    if (!lineRender || !shadowRender || !touchGuideRender)
        throw std::logic_error("the trace template lacks one of its lines");
    lineColors_ = {lineRender->startColor, lineRender->endColor};
    shadowColors_ = {shadowRender->startColor, shadowRender->endColor};
}

const Note& GMXNoteTrace::EntryAt(int index) const {
    if (!notes || index < 0 || index >= static_cast<int>(notes->size())) return unfilled;
    return (*notes)[static_cast<size_t>(index)];
}

float GMXNoteTrace::TimeOf(int index) const { return ExMath::MsToSec(EntryAt(index).msec); }

Vector3 GMXNoteTrace::CellPositionOf(int index) const { return gmxNotes->GetGMXP(EntryAt(index).GetI2()); }

Vector3 GMXNoteTrace::PathPointOf(int index, float gameSec) const {
    Vector3 p = CellPositionOf(index);
    p.z -= (gameSec - TimeOf(index)) * speed();
    return p;
}

void GMXNoteTrace::InitTrace(GMXNotes* notesOfPlay, NoteArray sheet, int noteIndex) {
    notes = std::move(sheet);
    const Note& head = EntryAt(noteIndex);
    Init(notesOfPlay, Note::Type::Trace, ExMath::MsToSec(head.msec), head.GetI2(), 1.0f);
    headIndex = noteIndex;
    const int room = notes ? static_cast<int>(notes->size()) - noteIndex : 0;
    assert(head.meta >= 1 && head.meta <= room && "the playfield made a trace of a run it cannot play");
    // Kept within the sheet even so: the count comes from the sheet's text.
    const int count = std::clamp(head.meta, 1, std::max(room, 1));
    tailIndex = noteIndex + count - 1;
    lineCount = count;
    // In 64 bits: a sheet's times may lie anywhere in the int range, and so far apart that the
    // difference would overflow. Any real difference converts to the same float either way.
    period = static_cast<float>(static_cast<int64_t>(EntryAt(tailIndex).msec) - head.msec) * 0.001f;
    crossNoteIx = headIndex;
    SetupLine();
    // A trace's score does not depend on the level, the tap mode or auto play.
    scoreExtraRate = 1;
    transform()->SetPosition(CellPositionOf(headIndex));
}

void GMXNoteTrace::SetupLine() {
    const size_t n = static_cast<size_t>(lineCount);
    linePs.assign(n, Vector3::zero);
    shadowPs.assign(n, Vector3::zero);
    touchGuidePs.assign(n, Vector3::zero);
    lineRender->SetPositionCount(lineCount);
    shadowRender->SetPositionCount(lineCount);
    UpdateLine();
}

void GMXNoteTrace::HandTo(LineRenderer* renderer, const std::vector<Vector3>& points, int count) {
    for (int i = 0; i < count; ++i) renderer->SetPosition(i, points[static_cast<size_t>(i)]);
}

void GMXNoteTrace::PlaceOnPath(Vector3 notePosition, Vector3 cellEffects) {
    transform()->SetPosition(notePosition);
    shadow.transform()->SetPosition({notePosition.x, floorY(), notePosition.z});
    gridEffect.transform()->SetPosition(cellEffects);
    gridEffect2.transform()->SetPosition(cellEffects);
}

void GMXNoteTrace::UpdateLine() {
    const float t = Game::Sec();
    const float y = floorY();
    for (int i = 0; i < lineCount; ++i) {
        const Vector3 p = PathPointOf(tailIndex - i, t);
        linePs[static_cast<size_t>(i)] = p;
        shadowPs[static_cast<size_t>(i)] = {p.x, y, p.z};
    }
    if (t < TimeOf(headIndex) || t >= TimeOf(tailIndex)) {
        // Before the path the note approaches the head's cell like a tap; after it, it leaves the
        // tail's cell toward the camera at full speed.
        crossNoteIx = t < TimeOf(headIndex) ? headIndex : tailIndex;
        HandTo(lineRender, linePs, lineRender->positionCount());
        HandTo(shadowRender, shadowPs, shadowRender->positionCount());
        SetNoteSec(TimeOf(crossNoteIx));
        crossP = CellPositionOf(crossNoteIx);
        PlaceOnPath({crossP.x, crossP.y, crossP.z - (t - noteSec()) * speed()}, crossP);
        return;
    }
    // The clock can move back while the trace waits (continuing after a game over rewinds the video):
    // the cross point goes back at once to the segment that holds now, and never stays on the tail,
    // whose next entry is not part of the run.
    while (crossNoteIx > headIndex && (crossNoteIx >= tailIndex || t < TimeOf(crossNoteIx))) --crossNoteIx;
    float a = TimeOf(crossNoteIx);
    float b = TimeOf(crossNoteIx + 1);
    // At most one segment per frame, however often the line is updated in it: a trace made late
    // catches up over a few frames.
    if (t > b && crossNoteIx < tailIndex - 1 && advancedFrame_ != Time::frameCount()) {
        advancedFrame_ = Time::frameCount();
        ++crossNoteIx;
        a = b;
        b = TimeOf(crossNoteIx + 1);
    }
    const Vector3 p0 = PathPointOf(crossNoteIx, t);
    const Vector3 p1 = PathPointOf(crossNoteIx + 1, t);
    // Two points at the same time: the segment is crossed at once.
    const float r = b > a ? Mathf::Clamp01((t - a) / (b - a)) : 1.0f;
    SetNoteSec(a + (b - a) * r);
    // Both points move by the same z per second, so this lies on the grid plane between the cells.
    crossP = p0 + (p1 - p0) * r;
    PlaceOnPath(crossP, crossP);
    effect.transform()->SetPosition(crossP);
    if (isTouching) {
        // While held, the part of the path already followed is not drawn.
        const int c = lineCount + headIndex - crossNoteIx;
        linePs[static_cast<size_t>(c - 1)] = crossP;
        shadowPs[static_cast<size_t>(c - 1)] = {crossP.x, y, crossP.z};
        lineRender->SetPositionCount(c);
        shadowRender->SetPositionCount(c);
    }
    HandTo(lineRender, linePs, lineRender->positionCount());
    HandTo(shadowRender, shadowPs, shadowRender->positionCount());
}

float GMXNoteTrace::GetCrossIndexRate(float gameSec) const {
    const int ms = ExMath::SecToMs(gameSec);
    if (ms < EntryAt(headIndex).msec) return static_cast<float>(headIndex);
    if (ms >= EntryAt(tailIndex).msec) return static_cast<float>(tailIndex);
    int i = headIndex;
    while (i + 1 < tailIndex && ms >= EntryAt(i + 1).msec) ++i;
    const float a = TimeOf(i);
    const float b = TimeOf(i + 1);
    const float r = b > a ? Mathf::Clamp01((gameSec - a) / (b - a)) : 1.0f;
    return static_cast<float>(i) + r;
}

Vector3 GMXNoteTrace::GetCrossGridP(float crossIndexRate) const {
    const int k = static_cast<int>(crossIndexRate);
    const int e0 = std::clamp(k, headIndex, tailIndex);
    const int e1 = std::clamp(e0 + 1, headIndex, tailIndex);
    const Vector3 c0 = CellPositionOf(e0);
    return c0 + (CellPositionOf(e1) - c0) * (crossIndexRate - static_cast<float>(k));
}

void GMXNoteTrace::UpdateTouchGuideLine() {
    const float now = Game::Sec();
    const float r0 = GetCrossIndexRate(now);
    const float r1 = GetCrossIndexRate(now + touchGuideSec);
    if (r0 == r1) {
        // The path does not move in the next 0.6 s.
        touchGuideRender->SetEnabled(false);
        return;
    }
    touchGuidePs[0] = GetCrossGridP(r0);
    const int k = static_cast<int>(r0) + 1;
    int n = 1;
    // Every cell the path reaches in time, then the point it reaches at the end of it.
    while (r1 > static_cast<float>(k + n - 1) && n + 1 < lineCount) {
        touchGuidePs[static_cast<size_t>(n)] = CellPositionOf(k + n - 1);
        ++n;
    }
    touchGuidePs[static_cast<size_t>(n)] = GetCrossGridP(r1);
    const int count = n + 1;
    if (count <= 4 && touchGuidePs[0] == touchGuidePs[static_cast<size_t>(n)]) {
        // Staying on one cell: nothing to show.
        touchGuideRender->SetEnabled(false);
        return;
    }
    touchGuideRender->SetPositionCount(count);
    HandTo(touchGuideRender, touchGuidePs, count);
    touchGuideRender->SetEnabled(true);
}

void GMXNoteTrace::FadeLines(float alpha) {
    auto fade = [alpha](LineRenderer* line, const LineColors& colors) {
        line->startColor = WithAlpha(colors.start, colors.start.a * alpha);
        line->endColor = WithAlpha(colors.end, colors.end.a * alpha);
    };
    fade(lineRender, lineColors_);
    fade(shadowRender, shadowColors_);
}

void GMXNoteTrace::UpdateSpriteTrace(float dt) {
    UpdateSprite(dt);
    // A missed path stays drawn and fades with the note.
    if (eval == Note::Eval::Miss) FadeLines(1 - Mathf::Clamp01(dt));
    if (OutOfTime(dt)) Destroy(gameObject());
}

void GMXNoteTrace::FrameStep() {
    UpdateLine();
    UpdateTouchGuideLine();
    UpdateSpriteTrace(Difference());
}

void GMXNoteTrace::Update() {
    if (!GameBehaviour::pause()) FrameStep();
}

bool GMXNoteTrace::CheckTap() {
    const float dt = Game::Sec() - TimeOf(headIndex);
    return CheckGridTap(CheckTouchOrPress(true, {crossP.x, crossP.y}, dt));
}

void GMXNoteTrace::ShowHoldGuide() const {
    // The evaluation text of the playfield that takes this play's evaluations.
    const auto* playfield = dynamic_cast<const GMXNotes*>(&SessionNotes());
    if (EvalText* text = playfield ? playfield->evalText : nullptr) text->ShowHoldGuide();
}

Note::Eval GMXNoteTrace::TraceEval(Note::Eval first, float holdRatio) {
    assert(first != Note::Eval::Total && "a trace is judged before its first press is decided");
    const float value = (static_cast<float>(first) / 3.0f * 0.4f + Mathf::Clamp01(holdRatio) * 0.6f) * 3.9f;
    return static_cast<Note::Eval>(static_cast<int>(value));
}

bool GMXNoteTrace::CheckGridTap(bool press) {
    if (judged()) return false;
    const float dt = Game::Sec() - TimeOf(headIndex);
    const float delta = Time::deltaTime();
    // The hold counts from the head's time on.
    bool held = dt >= 0 && CheckTouchOrPress(false, {crossP.x, crossP.y}, dt);
    if (!pressed()) {
        if (dt >= -touchableTime && press) {
            const float offset = dt - 0.008333334f;
            const Note::Eval e = Evaluate(offset);
            if (!gmxNotes->autoPlay()) SessionNotes().ReportPressOffset(offset, e);
            // A press in the window is never a miss: the path is still to follow.
            pressEval = e == Note::Eval::Miss ? Note::Eval::Good : e;
            holdSec += delta;
            BeatEffect(crossP, 4, 8, 4);
            if (pressEval == Note::Eval::Perfect) PerfectEffect();
            VibManager::VibM();
            if (gmxNotes->gmxGround) gmxNotes->gmxGround->SetBoomM();
            held = true;
        }
        if (dt >= 0 && held) holdSec += delta;
        if (!pressed() && dt > pressDeadline) {
            if (held) {
                // Following the path without a fresh press still counts.
                pressEval = Note::Eval::Good;
            } else {
                pressEval = Note::Eval::Miss;
                ShowHoldGuide();
            }
        }
    }
    const int s = step % 6;
    if (dt >= 0) {
        ++step;
        const float scale = static_cast<float>(s) * 0.5f / 6.0f + 1.0f;
        transform()->SetLocalScale({scale, scale, scale});
    }
    if (held) {
        holdSec += delta;
        if (s == 0) {
            BeatEffect(crossP, 2 * Rand::F(0.75f, 1.25f), 2, 1);
            VibManager::VibM();
            if (gmxNotes->gmxGround) gmxNotes->gmxGround->SetBoomScale({1.1f, 1.1f, 1.1f});
        }
        UpdateCameraAngle(1);
    } else {
        UpdateCameraAngle(0);
        // Every second release shows the hold guide.
        if (isTouching && ++failCountForGuide >= 2) {
            failCountForGuide = 0;
            ShowHoldGuide();
        }
    }
    isTouching = held;
    // A run of one entry, or one whose tail comes before its head, ends at the head's time.
    if (dt < std::max(period, 0.0f)) return false;

    if (!pressed()) {
        // The path ended before the press deadline: only a press could have decided it.
        pressEval = Note::Eval::Miss;
        if (holdSec <= 0) ShowHoldGuide();
    }
    // A run without duration is held when its end is.
    const float ratio = period > 0 ? holdSec / period : (held ? 1.0f : 0.0f);
    eval = TraceEval(pressEval, ratio);
    SessionNotes().SetEvaluation(eval, scoreExtraRate);
    const Note& tail = EntryAt(tailIndex);
    SetGridT(gmxNotes->GMXGrid(tail.x, tail.y));
    Beaten(eval);
    CameraUtil::offsetRecover = 0.03125f;
    if (eval != Note::Eval::Miss) {
        lineRender->SetEnabled(false);
        shadowRender->SetEnabled(false);
    }
    return true;
}

void GMXNoteTrace::UpdateCameraAngle(float rate) {
    const float a = Mathf::Clamp(crossP.x * rate, -2.5f, 2.5f);  // degrees
    CameraUtil::qOffset = Quaternion::Lerp(CameraUtil::qOffset, Quaternion::Euler(0, a, a), 0.125f);
    if (rate != 0) {
        CameraUtil::offsetRecover = 0;
        CameraUtil::Shake(0.125f, 0.09375f);
    } else {
        // Back four times faster than the rig's default while the path is not held.
        CameraUtil::offsetRecover = 0.125f;
    }
}

}  // namespace korvane
