#include "game/playfield/GMXNotes.h"

#include <cassert>

#include "engine/core/NumberText.h"
#include "engine/input/Input.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/CrazyCam.h"
#include "game/playfield/CrazyGrid.h"
#include "game/playfield/EvalText.h"
#include "game/playfield/GMXNoteAccel.h"
#include "game/playfield/GMXNoteFall.h"
#include "game/playfield/GMXNoteJump.h"
#include "game/playfield/GMXNoteShift.h"
#include "game/playfield/GMXNoteTap.h"
#include "game/playfield/GMXNoteTrace.h"
#include "game/session/GameBehaviour.h"
#include "game/session/MultiTouch.h"
#include "game/sheet/ExMath.h"

namespace korvane {

namespace {

constexpr std::array<std::string_view, GMXNotes::gmxGridCount> gridTypeNames = {
    "Mtx4x3", "Square", "Circle", "Ameba", "UD", "RL", "Ni", "Island", "Smile", "Scared", "Angry", "M525"};

// The note types that stand on a cell of the grid.
bool IsGridNote(Note::Type type) {
    switch (type) {
        case Note::Type::Tap:
        case Note::Type::Trace:
        case Note::Type::Fast:
        case Note::Type::Slow:
        case Note::Type::Accel:
        case Note::Type::Fall:
        case Note::Type::Jump:
        case Note::Type::Shift: return true;
        default: return false;
    }
}

std::string TypeName(Note::Type type) {
    switch (type) {
        case Note::Type::Grid: return "Grid";
        case Note::Type::Camera: return "Camera";
        case Note::Type::Reserve_1: return "Reserve_1";
        case Note::Type::None: return "None";
        case Note::Type::Terminate: return "Terminate";
        case Note::Type::Tap: return "Tap";
        case Note::Type::Long: return "Long";
        case Note::Type::Trace: return "Trace";
        case Note::Type::Fast: return "Fast";
        case Note::Type::Slow: return "Slow";
        case Note::Type::Accel: return "Accel";
        case Note::Type::Fall: return "Fall";
        case Note::Type::Jump: return "Jump";
        case Note::Type::Shift: return "Shift";
    }
    return NumberText::FormatInt(static_cast<int>(type));
}

}  // namespace

std::string_view GMXNotes::GridTypeName(GridType type) { return gridTypeNames.at(static_cast<size_t>(type)); }

std::optional<GMXNotes::GridType> GMXNotes::GridTypeFromName(std::string_view name) {
    for (size_t i = 0; i < gridTypeNames.size(); ++i)
        if (gridTypeNames[i] == name) return static_cast<GridType>(i);
    return std::nullopt;
}

Transform* GMXNotes::GMXGrid(int gridIndex) const {
    assert(gridIndex >= 0 && gridIndex < gmxGridCount && "a cell index outside the grid reached the playfield");
    return gmxGrid[static_cast<size_t>(gridIndex)];
}

Vector3 GMXNotes::GetGridNoteP(int noteIx, float gameSec, float speed) const {
    const Note& entry = NoteAt(noteIx);
    Vector3 p = GetGMXP(entry.GetI2());
    p.z -= (gameSec - ExMath::MsToSec(entry.msec)) * speed;
    return p;
}

void GMXNotes::Initialize(std::optional<std::vector<Note>> sheet, std::function<void()> _actionFinish) {
    const bool analyzePlay = Game::I && Game::I->analyzePlay;
    Debug::Log(std::string("GMXNotes.Initialize() analyzePlay ") + (analyzePlay ? "True" : "False"));
    GameNotes::Initialize(std::move(sheet), std::move(_actionFinish));
    evalText = GetComponent<EvalText>();

    level_ = Game::GetLevel();
    mode_ = Game::GetGameMode();
    directTap_ = Game::GetDirectTap();
    autoPlay_ = Game::GetAutoPlay();
    if (mode_ == Game::Mode::AutoGenerate) {
        noteSpeed = speedLevel[static_cast<size_t>(ExMath::Clamp(static_cast<int>(level_), 0, 3))];
    } else {
        noteSpeed = speedBeats[static_cast<size_t>(ExMath::Clamp(static_cast<int>(Game::GetUserBeatSpeed()), 1, 3))];
    }
    noteObjects.assign(maxNoteCount, Ref<GMXNoteTap>());
    rand.emplace(Game::GetVidHashKey());
    playNotesIndex = notesIndex;
    if (crazyGrid) crazyGrid->Initialize(this, notes);
    if (crazyCam) crazyCam->Initialize(this, notes);
}

void GMXNotes::ShowEvaluation(Note::Eval eval, bool comboBroken) {
    if (comboBroken) CameraUtil::ShakeM();
    if (evalText) evalText->Show(eval);
}

void GMXNotes::ContinueDestroyEvaluatedNotes() {
    GameNotes::ContinueDestroyEvaluatedNotes();
    for (GameObject* object : GameObject::FindGameObjectsWithTag("Note"))
        if (auto* note = object->GetComponent<GMXNoteTap>()) note->ContinueDestroyEvaluatedNote();
}

void GMXNotes::Update() {
    if (GameBehaviour::pause()) return;
    CheckTap();
}

void GMXNotes::LateUpdate() {
    if (GameBehaviour::pause()) return;
    GenerateNoteObject();
    UpdateGridBilboardRotation();
}

GMXNoteTrace* GMXNotes::AsTrace(GMXNoteTap* note) {
    return note->type() == Note::Type::Trace ? static_cast<GMXNoteTrace*>(note) : nullptr;
}

GMXNoteTap* GMXNotes::Slot(int index) const {
    if (index < 0 || index >= static_cast<int>(noteObjects.size())) return nullptr;
    const Ref<GMXNoteTap>& slot = noteObjects[static_cast<size_t>(index)];
    return slot.alive() ? slot.get() : nullptr;
}

void GMXNotes::GenerateNoteObject() {
    if (!notes || noteObjects.empty()) return;
    const Note& e = NoteAt(notesIndex);
    if (e.type == Note::Type::None) {
        // In a sheet being written the entry is not produced yet: the same entry is looked at again
        // next frame. In a stored or given sheet it is a record that holds nothing; past the end of a
        // sheet without Terminate there is nothing more, and the end of the video ends the play.
        if (sheetBeingWritten || notesIndex >= static_cast<int>(notes->size())) return;
        Debug::LogError("note type None at " + NumberText::FormatInt(notesIndex));
        ++notesIndex;
        return;
    }
    if (e.type == Note::Type::Terminate) {
        // The end comes at its time on the video, or when the video is about to end.
        PlayClock* clock = Game::I ? Game::I->clock : nullptr;
        const float videoTime = clock ? clock->VideoTime() : 0.0f;
        const float length = clock ? clock->VideoLength() : 0.0f;
        const bool nearEnd = clock && !clock->IsVideoPaused() && length > 0 && videoTime >= length - 0.3f;
        if (ExMath::MsToSec(e.msec) <= videoTime || nearEnd) Finish();
        return;
    }
    const float noteTime = ExMath::MsToSec(e.msec);
    if (noteTime > Game::Sec() + notePrepareSec) return;
    if (e.lvl >= noteLvlLimiter) {
        ++notesIndex;
        return;
    }
    const Vector2Int xy = e.GetI2();
    if (IsGridNote(e.type) && !IsCell(xy)) {
        // Possible in a downloaded sheet: the entry cannot be placed on the grid.
        Debug::LogError("note cell " + xy.ToString() + " of " + TypeName(e.type));
        ++notesIndex;
        return;
    }
    switch (e.type) {
        case Note::Type::Tap:
            if (level_ == Game::Level::Easy) {
                const int m = (Game::I ? Game::I->progress : 0.0f) < 0.5f ? 4 : 2;
                if (notesIndex % m == m - 1) {
                    CrazyCreateNoteObjTap(noteTime, xy);
                    return;
                }
            }
            if (level_ == Game::Level::Crazy) CrazyCreateNoteObjTap(noteTime, xy);
            else CreateNoteObjTap(noteTime, xy);
            return;
        case Note::Type::Trace: CreateNoteObjTrace(); return;
        case Note::Type::Fast: Store(notesIndex, GMXNoteTap::CreateFast(this, noteTime, xy)); break;
        case Note::Type::Slow: Store(notesIndex, GMXNoteTap::CreateSlow(this, noteTime, xy)); break;
        case Note::Type::Accel: Store(notesIndex, GMXNoteAccel::CreateAccel(this, noteTime, xy)); break;
        case Note::Type::Fall: Store(notesIndex, GMXNoteFall::CreateFall(this, noteTime, xy)); break;
        case Note::Type::Jump: Store(notesIndex, GMXNoteJump::CreateJump(this, noteTime, xy)); break;
        case Note::Type::Shift:
            Store(notesIndex, GMXNoteShift::CreateShift(this, noteTime, xy, rand->boolean(0.5f)));
            break;
        case Note::Type::Long: Debug::LogError("The note type Long is not supported in GMX" + TypeName(e.type)); break;
        default: Debug::LogError("note type " + TypeName(e.type)); break;
    }
    ++notesIndex;
}

void GMXNotes::CreateNoteObjTap(float noteTime, Vector2Int xy) {
    Store(notesIndex, GMXNoteTap::Create(this, noteTime, xy));
    ++notesIndex;
}

bool GMXNotes::IsPlayableRun(int head, int count) const {
    // The count is the sheet's own number: compared with the room left, never added to the head,
    // which could overflow.
    if (head < 0 || count < 1 || count > maxNoteCount - head) return false;
    const int end = head + count;  // one past the tail
    // Every point is a Trace entry on the grid: a run that covers other entries (the Terminate among
    // them) or reaches where the sheet has nothing would swallow them.
    for (int i = head + 1; i < end; ++i) {
        const Note& point = NoteAt(i);
        if (point.type != Note::Type::Trace || !IsCell(point.GetI2())) return false;
    }
    return true;
}

void GMXNotes::CreateNoteObjTrace() {
    const Note& head = NoteAt(notesIndex);
    const int count = head.meta;
    if (count == 0) Debug::LogError("Trace count 0");
    if (!IsPlayableRun(notesIndex, count)) {
        // Skipped as a single entry, so scheduling goes on with the next one.
        if (count != 0) Debug::LogError("Trace count " + NumberText::FormatInt(count) + " runs past its Trace entries");
        ++notesIndex;
        return;
    }
    Store(notesIndex, GMXNoteTrace::CreateTrace(this, notes, notesIndex));
    notesIndex += count;
}

void GMXNotes::CrazyCreateNoteObjTap(float noteTime, Vector2Int xy) {
    const int i = notesIndex;
    if (level_ == Game::Level::Crazy && NoteAt(i + 1).type == Note::Type::Tap &&
        NoteAt(i + 2).type == Note::Type::Tap && (xy.y == 0 || xy.x == 0 || xy.x == 3)) {
        // In 64 bits: a downloaded sheet's times can be far enough apart to overflow an int, and the
        // differences of real times are the same numbers either way.
        const int64_t t0 = NoteAt(i).msec;
        const int64_t t1 = NoteAt(i + 1).msec;
        const int64_t t2 = NoteAt(i + 2).msec;
        if (t2 - t0 <= 700) {
            const float ratio = static_cast<float>(t2 - t1) / static_cast<float>(t1 - t0) - 1.0f;
            if (ratio * ratio <= 0.05f * 0.05f && rand->boolean(0.5f)) {
                // Three notes on one cell: the later ones start nearer and move slower.
                const float now = Game::Sec();
                const float v = noteSpeed * 1.5f * 1.5f;
                constexpr std::array<float, 3> co = {1.25f, 1.0f, 0.75f};
                for (int k = 0; k < 3; ++k) {
                    const float sk = ExMath::MsToSec(NoteAt(i + k).msec);
                    Store(i + k, GMXNoteTap::CreateSerial(this, sk, xy,
                                                          v / (sk - now) / noteSpeed * co[static_cast<size_t>(k)]));
                }
                notesIndex = i + 3;
                return;
            }
        }
    }
    GMXNoteTap* note = nullptr;
    switch (rand->i(0, 12)) {
        case 1: note = GMXNoteTap::CreateFast(this, noteTime, xy); break;
        case 2: note = GMXNoteTap::CreateSlow(this, noteTime, xy); break;
        case 3:
            note = xy.y >= 2 ? static_cast<GMXNoteTap*>(GMXNoteJump::CreateJump(this, noteTime, xy))
                             : GMXNoteTap::Create(this, noteTime, xy);
            break;
        case 4:
            if (xy.y == 0) note = GMXNoteFall::CreateFall(this, noteTime, xy);
            else if (xy.y >= 2) note = GMXNoteJump::CreateJump(this, noteTime, xy);
            else note = GMXNoteTap::Create(this, noteTime, xy);
            break;
        case 5:
            note = xy.y == 1
                       ? GMXNoteTap::Create(this, noteTime, xy)
                       : static_cast<GMXNoteTap*>(GMXNoteShift::CreateShift(this, noteTime, xy, rand->boolean(0.5f)));
            break;
        case 6: note = GMXNoteAccel::CreateAccel(this, noteTime, xy); break;
        default: note = GMXNoteTap::Create(this, noteTime, xy); break;
    }
    Store(i, note);
    ++notesIndex;
}

void GMXNotes::CheckTap() {
    if (!Game::I || !Game::I->resultPoints || noteObjects.empty()) return;
    while (playNotesIndex < notesIndex && !Slot(playNotesIndex)) ++playNotesIndex;
    if (!directTap_) {
        // Only the earliest waiting note, at most one per frame; a touch anywhere counts.
        if (GMXNoteTap* note = Slot(playNotesIndex); note && note->CheckTap()) {
            ClearSlot(playNotesIndex);
            ++playNotesIndex;
        }
        return;
    }
    const float now = Game::Sec();
    const int last = std::min(notesIndex, maxNoteCount - 1);
    // A trace keeps its slot until it removes itself: it is judged over the whole path.
    if (autoPlay_) {
        for (int i = playNotesIndex; i <= last; ++i) {
            GMXNoteTap* note = Slot(i);
            if (!note || now - ExMath::MsToSec(NoteAt(i).msec) < -0.008333334f) continue;
            if (GMXNoteTrace* trace = AsTrace(note)) trace->CheckGridTap(!trace->pressed());
            else if (note->CheckGridTap(true)) ClearSlot(i);
        }
        return;
    }
    PreparePressList();
    // In sheet order, so the earlier of two waiting notes takes a press both could use.
    for (int i = playNotesIndex; i <= last; ++i) {
        GMXNoteTap* note = Slot(i);
        if (!note || now - ExMath::MsToSec(NoteAt(i).msec) < -0.16666667f) continue;
        GMXNoteTrace* trace = AsTrace(note);
        // Once pressed, a trace takes no more presses from the list.
        const bool press =
            (!trace || !trace->pressed()) && FindPopPressList(GetGridIndex(note->ixy()), screenTouchableRadius);
        if (trace) trace->CheckGridTap(press);
        else if (note->CheckGridTap(press)) ClearSlot(i);
    }
}

void GMXNotes::PreparePressList() {
    pressList.clear();
    for (const Touch& touch : Input::touches())
        if (touch.phase == TouchPhase::Began) pressList.push_back(touch.position);
    const Vector3 right = CameraUtil::main ? CameraUtil::main->transform()->right() : Vector3::right;
    screenTouchableRadius = Vector2::Distance(MultiTouch::WorldToScreen(Vector3::zero),
                                              MultiTouch::WorldToScreen(right * GMXNoteTap::touchableSizeR));
}

bool GMXNotes::FindPopPressList(int gridIndex, float r) {
    const Vector2 cell = MultiTouch::WorldToScreen(GMXGrid(gridIndex)->position());
    float best = r * r;
    int chosen = -1;
    for (int k = 0; k < static_cast<int>(pressList.size()); ++k) {
        const float d2 = (pressList[static_cast<size_t>(k)] - cell).sqrMagnitude();
        if (d2 < best) {
            best = d2;
            chosen = k;
        }
    }
    if (chosen < 0) return false;
    pressList.erase(pressList.begin() + chosen);
    return true;
}

void GMXNotes::UpdateGridBilboardRotation() {
    if (!CameraUtil::main) return;
    const Vector3 e = CameraUtil::main->transform()->eulerAngles();
    // Facing the camera without following its roll, turned 45 degrees: diamonds.
    const Quaternion rotation = Quaternion::Euler(e.x, e.y, 45.0f);
    for (Transform* cell : gmxGrid)
        if (cell) cell->SetRotation(rotation);
}

}  // namespace korvane
