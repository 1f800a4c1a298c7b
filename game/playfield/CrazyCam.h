#pragma once
#include <optional>
#include <vector>

#include "game/playfield/GMXNotes.h"
#include "game/session/GameBehaviour.h"
#include "game/sheet/Rand.h"

namespace korvane {

// Rolls the camera about its viewing axis. Generated plays at Hard and Crazy roll slowly now and
// then, and quickly over pauses between notes in the second half of the video, drawn from the video's
// hash; every other play takes the rolls from the sheet's Camera entries.
class CrazyCam : public GameBehaviour {
public:
    std::optional<Rand> rand;
    float screwRange = 0;  // largest quick roll, degrees
    float angleRange = 0;  // largest slow roll, degrees
    float sourceSec = 0;
    float sourceRZ = 0;  // roll at the start, degrees
    float targetSec = 0;
    float targetDZ = 0;      // change of roll over the move, degrees
    int playNotesIndex = 0;  // walks the sheet to find pauses between notes
    GMXNotes* gmxNotes = nullptr;
    std::vector<Note> camNotes;  // the sheet's Camera entries, read by the recorder to save them
    int camNotesIndex = 0;

    void Initialize(GMXNotes* notes, const NoteArray& sheet);
    static std::vector<Note> GetCamNotes(const NoteArray& sheet);
    void AppendNote(float gameSec, int angleSourceRZ, int angleDeltaRZ, float durationSec);
    bool IsAct() const;
    void StateAutoGen();
    void StateCamNotes();
    // True once the current roll is over.
    bool UpdateCam();

private:
    // From the current roll to a target roll biased toward 0, the short way round.
    float NewDeltaRZ(float range);
    static float CurrentRoll();
};

}  // namespace korvane
