#pragma once
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/playfield/GMXNotes.h"

namespace korvane {

class GMXEditCatcher;

// The recorder: a grid playfield that records the player's touches instead of playing a sheet. Each
// finger that presses a cell gets a catcher (GMXEditCatcher), which decides 0.25 s after the press
// whether the touch was a tap or the start of a trace and writes it into `notes`, the recording's
// array of maxNoteCount entries, at the write cursor `notesIndex`. Nothing is recorded while the game
// is paused or the video does not play. On the desktop the twelve cell keys are fingers too (see
// UpdateKeyFingers); the scene's KeyboardTouches is switched off while recording.
class GMXNotesEditor : public GMXNotes {
public:
    // A trace block and the Terminate: below this many free entries no new touch is taken.
    static constexpr int reserveForNewTouch = 33;
    static constexpr float floorRayLength = 100.0f;  // world units
    static constexpr int firstKeyFingerId = 1000;    // above any real finger id

    std::array<Vector2, gmxGridCount> gridScreenPs{};
    float screenTouchableR = 0;  // pixels
    std::vector<Ref<GMXEditCatcher>> catchers;

    // The floor's extent, where a trace dragged off the grid may go (world x and z); set by the scene.
    float floorHalfWidth = 20.0f;
    float floorNearZ = -40.0f;
    float floorFarZ = 250.0f;

    void Initialize(std::optional<std::vector<Note>> sheet, std::function<void()> _actionFinish) override;

    void UpdateGridScreenPs();
    void CheckTouch(float vsec);
    void ProcessTouchToCatcher(int fingerId, Vector2 touchSP, bool press, float vsec);
    int GetGridIndexByTouchSP(Vector2 touchSP) const;
    GMXEditCatcher* FindCatcherByFingerId(int fingerId) const;
    GMXEditCatcher* AddNewCatcher(int fingerId, float vsec, int gridId, Vector2 touchSP);
    // Where the ray from the main camera through a screen point meets the floor, within 100 units and
    // within the floor's extent.
    std::optional<Vector3> RaycastFloor(Vector2 touchSP) const;

    int Regist(std::span<const Note> catcherNotes);
    void RegistTraceFinish(int registIndex, std::span<const Note> catcherNotes);
    // Takes back the note registered last: its entries become None (and the cursor goes back when it
    // was the last block). A trace still being drawn is not taken back. False when there is nothing to take.
    bool UndoLastNote();
    bool CheckFinish();
    void FinishRecording();

    static bool IsValidBeatData(float sec, int noteCount);

    // Saves the recording into the edit record; false when the store could not be written.
    [[nodiscard]] bool SaveNotes();
    // The save of both edit scenes. The playable entries 0..lastIndex (positive types) follow the grid
    // and camera notes in time order (a trace run moves as one block with its head, the Terminate
    // last); when entry lastIndex is not a Terminate, it becomes one at the later of now and one second
    // after the last recorded time. `freshRecord`: the sheet is a new recording, whose record starts
    // anew (no grade of a former sheet); else the stored record keeps its results.
    [[nodiscard]] static bool SaveNotes(std::vector<Note>& notes, int lastIndex, std::span<const Note> gridNotes,
                                        std::span<const Note> camNotes, bool freshRecord, int nowMs);
    // The sheet SaveNotes writes, without the record.
    static std::vector<Note> SheetForSave(std::vector<Note>& notes, int lastIndex, std::span<const Note> gridNotes,
                                          std::span<const Note> camNotes, int nowMs);

    void Update() override;
    void LateUpdate() override;

private:
    struct KeyFinger {
        int fingerId;
        std::vector<KeyCode> keys;  // held, in the order pressed; the last is the finger's cell
        bool began;
    };
    // The cell keys as fingers: a key pressed while a held key's finger draws a trace moves that
    // finger into the key's cell; any other cell key is a finger of its own. A finger lifts when its
    // last key is let go. Keys pressed with Control held are no fingers.
    void UpdateKeyFingers();
    Vector2 CellScreenP(KeyCode key) const;
    bool IsTraceFinger(int fingerId) const;

    std::vector<KeyFinger> keyFingers_;
    std::vector<int> registered_;  // the first entry of every note registered, in order
};

}  // namespace korvane
