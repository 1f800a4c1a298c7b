/*
 * Records notes from touches and keys while the video plays, and writes them out as the edit
 * sheet. Each frame the cells are projected to the screen, every finger is matched to a cell and
 * passed to its catcher, and the end of the recording is checked. Catchers put their notes into
 * the shared array at notesIndex, in the order they are decided rather than by time. Saving
 * therefore closes the array with a Terminate and builds a sorted copy from it.
 */
#include "game/editor/GMXNotesEditor.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/math/Ray.h"
#include "game/editor/GMXEditCatcher.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/MasterData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/CrazyCam.h"
#include "game/playfield/CrazyGrid.h"
#include "game/playfield/KeyboardTouches.h"
#include "game/session/GameBehaviour.h"
#include "game/session/MultiTouch.h"
#include "game/sheet/ExMath.h"
#include "game/video/TubePlayer.h"

namespace korvane {

namespace {

// The video plays: recording runs only then.
bool VideoPlaying() {
    if (!Game::I || !Game::I->clock) return false;
    const PlayClock& clock = *Game::I->clock;
    if (Game::I->tubePlayer && !Game::I->tubePlayer->playStarted) return false;
    return !clock.IsVideoPaused() && !clock.IsVideoEnded();
}

}  // namespace

void GMXNotesEditor::Initialize(std::optional<std::vector<Note>> sheet, std::function<void()> _actionFinish) {
    GMXNotes::Initialize(std::move(sheet), std::move(_actionFinish));
    gridScreenPs.fill(Vector2::zero);
}

void GMXNotesEditor::Update() {
    if (GameBehaviour::pause() || !VideoPlaying() || !notes) return;
    const float vsec = Game::Sec();
    UpdateGridScreenPs();
    CheckTouch(vsec);
    CheckFinish();
}

// The recorder draws its own notes: no sheet entry becomes a note object.
void GMXNotesEditor::LateUpdate() {
    if (GameBehaviour::pause()) return;
    UpdateGridBilboardRotation();
}

void GMXNotesEditor::UpdateGridScreenPs() {
    // The touch radius is the length on screen of 1.6666666 world units along x from the origin,
    // measured anew on each call so that it follows the camera.
    screenTouchableR =
        Vector2::Distance(MultiTouch::WorldToScreen(Vector3::zero), MultiTouch::WorldToScreen({1.6666666f, 0, 0}));
    for (int i = 0; i < gmxGridCount; ++i)
        gridScreenPs[static_cast<size_t>(i)] = MultiTouch::WorldToScreen(GMXGrid(i)->position());
}

void GMXNotesEditor::CheckTouch(float vsec) {
    for (const Touch& touch : Input::touches()) {
        // An ended touch is not reported, which its catcher takes as the finger lifted.
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        ProcessTouchToCatcher(touch.fingerId, touch.position, touch.phase == TouchPhase::Began, vsec);
    }
    UpdateKeyFingers();
    for (KeyFinger& finger : keyFingers_) {
        // The newest key still held gives the finger's cell. keys is not empty here, because
        // UpdateKeyFingers has just dropped the fingers without keys.
        ProcessTouchToCatcher(finger.fingerId, CellScreenP(finger.keys.back()), finger.began, vsec);
        // Only the first report counts as a press; a key that stays down must not start another
        // note after its catcher is gone.
        finger.began = false;
    }
}

Vector2 GMXNotesEditor::CellScreenP(KeyCode key) const {
    const std::optional<int> cell = KeyboardTouches::CellOfKey(key);
    return cell ? gridScreenPs[static_cast<size_t>(*cell)] : Vector2::zero;
}

bool GMXNotesEditor::IsTraceFinger(int fingerId) const {
    const GMXEditCatcher* catcher = FindCatcherByFingerId(fingerId);
    return catcher && catcher->type == Note::Type::Trace;
}

void GMXNotesEditor::UpdateKeyFingers() {
    // Releases are handled before the Control check, so a key let go while Control is held still
    // leaves its finger. If a trace holds two keys and the newer one is released, it goes back to
    // the older key's cell.
    for (KeyFinger& finger : keyFingers_) std::erase_if(finger.keys, [](KeyCode key) { return !Input::GetKey(key); });
    std::erase_if(keyFingers_, [](const KeyFinger& finger) { return finger.keys.empty(); });
    // With Control held a key is a command (Ctrl+Z takes back a note), not a finger.
    if (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl)) return;
    for (KeyCode key : Input::keysDownThisFrame()) {
        if (!KeyboardTouches::CellOfKey(key)) continue;
        auto trace = std::find_if(keyFingers_.begin(), keyFingers_.end(),
                                  [this](const KeyFinger& finger) { return IsTraceFinger(finger.fingerId); });
        if (trace != keyFingers_.end()) {
            trace->keys.push_back(key);  // the trace moves into this key's cell
            continue;
        }
        int id = firstKeyFingerId;
        while (std::any_of(keyFingers_.begin(), keyFingers_.end(),
                           [id](const KeyFinger& finger) { return finger.fingerId == id; }))
            ++id;
        keyFingers_.push_back({id, {key}, true});
    }
}

void GMXNotesEditor::ProcessTouchToCatcher(int fingerId, Vector2 touchSP, bool press, float vsec) {
    const int cell = GetGridIndexByTouchSP(touchSP);
    // A known finger is reported even off the grid, with cell -1: its catcher needs that to settle
    // on a tap or to follow the finger on the floor.
    if (GMXEditCatcher* catcher = FindCatcherByFingerId(fingerId)) {
        catcher->SetTouch(cell, touchSP);
        return;
    }
    if (cell < 0 || !press) return;
    // A full array takes no new touch: a trace block and the Terminate must still fit.
    if (maxNoteCount - notesIndex < reserveForNewTouch) return;
    AddNewCatcher(fingerId, vsec, cell, touchSP);
}

// Takes the nearest cell strictly inside the touch radius, or -1. Distances are compared squared:
// with a radius of 100 the limit is 10000, a cell 80 away lowers it to 6400, and one 60 away then
// wins with 3600.
int GMXNotesEditor::GetGridIndexByTouchSP(Vector2 touchSP) const {
    float best = screenTouchableR * screenTouchableR;
    int cell = -1;
    for (int i = 0; i < gmxGridCount; ++i) {
        const float d = (gridScreenPs[static_cast<size_t>(i)] - touchSP).sqrMagnitude();
        if (d < best) {
            cell = i;
            best = d;
        }
    }
    return cell;
}

// A released catcher has fingerId -1, so a finger pressed again gets a new catcher while its
// earlier tap still waits to register.
GMXEditCatcher* GMXNotesEditor::FindCatcherByFingerId(int fingerId) const {
    for (const Ref<GMXEditCatcher>& catcher : catchers)
        if (catcher.alive() && !catcher->removed() && catcher->fingerId == fingerId) return catcher.get();
    return nullptr;
}

GMXEditCatcher* GMXNotesEditor::AddNewCatcher(int fingerId, float vsec, int gridId, Vector2 touchSP) {
    GMXEditCatcher* catcher = GMXEditCatcher::Create(this, fingerId, vsec, gridId, touchSP);
    catchers.emplace_back(catcher);
    return catcher;
}

std::optional<Vector3> GMXNotesEditor::RaycastFloor(Vector2 touchSP) const {
    if (!CameraUtil::main || !gmxFloor) return std::nullopt;
    const Ray ray = CameraUtil::main->ScreenPointToRay({touchSP.x, touchSP.y, 0});
    const Plane floor(Vector3::up, gmxFloor->position());
    float enter = 0;
    if (!floor.Raycast(ray, enter) || enter > floorRayLength) return std::nullopt;
    const Vector3 hit = ray.GetPoint(enter);
    if (std::abs(hit.x) > floorHalfWidth || hit.z < floorNearZ || hit.z > floorFarZ) return std::nullopt;
    return hit;
}

// A trace takes the whole list of 32 entries, though only two are filled yet, so that its later
// points have room at the same index; any other note takes one. From notesIndex 10 a tap leads to
// 11, a trace to 42.
int GMXNotesEditor::Regist(std::span<const Note> catcherNotes) {
    const int i = notesIndex;
    std::vector<Note>& array = *notes;
    if (catcherNotes[0].type != Note::Type::Trace) {
        array[static_cast<size_t>(i)] = catcherNotes[0];
        notesIndex += 1;
    } else {
        std::copy(catcherNotes.begin(), catcherNotes.end(), array.begin() + i);
        notesIndex += static_cast<int>(catcherNotes.size());
    }
    registered_.push_back(i);
    return i;
}

bool GMXNotesEditor::UndoLastNote() {
    if (registered_.empty()) return false;
    const int first = registered_.back();
    // A trace still being recorded would write its points back over the cleared entries when it
    // finishes, so it cannot be taken back yet.
    for (const Ref<GMXEditCatcher>& catcher : catchers)
        if (catcher.alive() && !catcher->removed() && catcher->registIndex == first) return false;  // still drawn
    registered_.pop_back();
    std::vector<Note>& array = *notes;
    const int count = array[static_cast<size_t>(first)].type == Note::Type::Trace ? GMXEditCatcher::maxTraceNodes : 1;
    std::fill(array.begin() + first, array.begin() + first + count, Note{});
    // Undoing a trace at 10 clears entries 10 to 41 and brings notesIndex from 42 back to 10, so
    // the next note reuses them.
    if (first + count == notesIndex) notesIndex = first;
    return true;
}

void GMXNotesEditor::RegistTraceFinish(int registIndex, std::span<const Note> catcherNotes) {
    if (registIndex < 0) return;
    std::copy(catcherNotes.begin(), catcherNotes.end(), notes->begin() + registIndex);
}

bool GMXNotesEditor::CheckFinish() {
    if (!Game::I || !Game::I->clock) return false;
    const PlayClock& clock = *Game::I->clock;
    const float t = clock.VideoTime();
    // Recording stops half a second before the video's end, at 179.5 s of a 180 s video, or at
    // maxBeatSec if that comes first.
    if (t >= clock.VideoLength() - 0.5f || t >= static_cast<float>(MasterData::maxBeatSec)) {
        FinishRecording();
        return true;
    }
    return false;
}

void GMXNotesEditor::FinishRecording() {
    for (Ref<GMXEditCatcher>& catcher : catchers)
        if (catcher.alive()) catcher->Remove();
    keyFingers_.clear();
    Finish();
}

bool GMXNotesEditor::IsValidBeatData(float sec, int noteCount) {
    return noteCount >= MasterData::minBeatNoteCount && sec >= static_cast<float>(MasterData::minBeatSec);
}

bool GMXNotesEditor::SaveNotes() {
    const std::vector<Note> grid = crazyGrid ? crazyGrid->gridNotes : std::vector<Note>{};
    const std::vector<Note> cam = crazyCam ? crazyCam->camNotes : std::vector<Note>{};
    return SaveNotes(*notes, std::min(notesIndex, maxNoteCount - 1), grid, cam, true, ExMath::SecToMs(Game::Sec()));
}

// Writes the Terminate into `notes` itself, then returns a separate sheet in the order grid notes,
// cam notes, playable notes by time, Terminate. `notes` must hold at least one entry. A Terminate
// already at lastIndex keeps its time.
std::vector<Note> GMXNotesEditor::SheetForSave(std::vector<Note>& notes, int lastIndex, std::span<const Note> gridNotes,
                                               std::span<const Note> camNotes, int nowMs) {
    lastIndex = std::clamp(lastIndex, 0, static_cast<int>(notes.size()) - 1);
    Note& last = notes[static_cast<size_t>(lastIndex)];
    if (last.type != Note::Type::Terminate) {
        // After a rewind "now" may lie before notes recorded earlier: the end comes after all of them.
        int lastMs = nowMs;
        // With now at 20000 and a note at 25000 the end becomes 26000; with now at 30000 it stays
        // 30000.
        for (int i = 0; i < lastIndex; ++i)
            if (static_cast<int>(notes[static_cast<size_t>(i)].type) > 0)
                lastMs = std::max(lastMs, notes[static_cast<size_t>(i)].msec + 1000);
        last.type = Note::Type::Terminate;
        last.msec = lastMs;
    }
    // Blocks of playable entries: a note alone, or a trace head with the points of its run.
    struct Block {
        int first, count;
    };
    std::vector<Block> blocks;
    for (int i = 0; i < lastIndex; ++i) {
        const Note& e = notes[static_cast<size_t>(i)];
        if (static_cast<int>(e.type) <= 0) continue;
        int count = 1;
        if (e.type == Note::Type::Trace && e.meta > 1) {
            // meta alone does not set the length: the run also stops before lastIndex and at the
            // first entry that is not a Trace. A head at 10 with three points gives the block {10,
            // 3}, and the scan goes on at 13.
            while (count < e.meta && i + count < lastIndex &&
                   notes[static_cast<size_t>(i + count)].type == Note::Type::Trace)
                ++count;
        }
        blocks.push_back({i, count});
        i += count - 1;
    }
    // Whole blocks are sorted by their first time, which keeps a trace's points together: a tap at
    // 2000 comes after all the points of a trace from 1000 to 3000. Blocks with equal times keep
    // their order in the array.
    std::stable_sort(blocks.begin(), blocks.end(), [&notes](const Block& a, const Block& b) {
        return notes[static_cast<size_t>(a.first)].msec < notes[static_cast<size_t>(b.first)].msec;
    });
    std::vector<Note> sheet(gridNotes.begin(), gridNotes.end());
    sheet.insert(sheet.end(), camNotes.begin(), camNotes.end());
    for (const Block& block : blocks)
        for (int k = 0; k < block.count; ++k) sheet.push_back(notes[static_cast<size_t>(block.first + k)]);
    sheet.push_back(last);
    return sheet;
}

bool GMXNotesEditor::SaveNotes(std::vector<Note>& notes, int lastIndex, std::span<const Note> gridNotes,
                               std::span<const Note> camNotes, bool freshRecord, int nowMs) {
    VideoNotesData edit = freshRecord ? VideoNotesData{} : VideoNotesData::LoadEdit();
    edit.vid = EJSaveData::GetString(SaveKey::vid, "");
    edit.title = EJSaveData::GetString(SaveKey::vTitle, "");
    edit.sec = EJSaveData::GetFloat(SaveKey::vSec, 0);
    const std::vector<Note> sheet = SheetForSave(notes, lastIndex, gridNotes, camNotes, nowMs);
    edit.csvNotes = VideoNotesData::GetCSVFromNotes(sheet);
    // The stored record is read before SaveEdit, while it is still the former one, since a failed
    // write has to put it back.
    const bool hadRecord = VideoNotesData::IsThereEditData();
    const VideoNotesData previous = VideoNotesData::LoadEdit();
    if (edit.SaveEdit()) return true;
    // Not written (a full disk): the store in memory goes back to what the file holds, so that a later
    // save of anything else does not write this sheet as if it had been saved.
    if (hadRecord) EJSaveData::SetClass(VideoNotesData::vndEditKey, previous);
    else EJSaveData::Remove(VideoNotesData::vndEditKey);
    return false;
}

}  // namespace korvane
