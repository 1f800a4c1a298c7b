/*
 * Turns timed rolls into the z angle of CameraUtil::q. Initialize picks one of two states: one
 * draws rolls from a generator seeded with the video's hash, the other replays Camera entries in
 * order. Both describe the move in sourceSec, sourceRZ, targetSec and targetDZ, and UpdateCam
 * eases along it. Pitch and yaw of the same rotation belong to CrazyGrid, so UpdateCam passes them
 * through.
 */
#include "game/playfield/CrazyCam.h"

#include "game/playfield/CameraUtil.h"
#include "game/playfield/CrazyGrid.h"
#include "game/sheet/ExMath.h"

namespace korvane {

namespace {

constexpr std::array<float, 4> screwRanges = {0, 0, 130, 210};
constexpr std::array<float, 4> angleRanges = {0, 0, 45, 90};

}  // namespace

void CrazyCam::Initialize(GMXNotes* notes, const NoteArray& sheet) {
    rand.emplace(Game::GetVidHashKey());
    const int level = ExMath::Clamp(static_cast<int>(notes->level()), 0, 3);
    screwRange = screwRanges[static_cast<size_t>(level)];
    angleRange = angleRanges[static_cast<size_t>(level)];
    gmxNotes = notes;
    if (notes->mode() == Game::Mode::AutoGenerate) {
        // The first slow roll starts 10 to 20 s in and lasts 3 to 6 s. sourceRZ must be set before
        // NewDeltaRZ, which subtracts it.
        sourceSec = rand->f(0, 10) + 10;
        sourceRZ = 0;
        targetSec = sourceSec + rand->f(3, 6);
        targetDZ = NewDeltaRZ(angleRange);
        if (level == static_cast<int>(Game::Level::Hard) || level == static_cast<int>(Game::Level::Crazy))
            SetState([this] { StateAutoGen(); });
    } else {
        camNotes = GetCamNotes(sheet);
        SetState([this] { StateCamNotes(); });
    }
}

std::vector<Note> CrazyCam::GetCamNotes(const NoteArray& sheet) {
    std::vector<Note> found;
    if (!sheet) return found;
    for (const Note& entry : *sheet) {
        if (entry.type == Note::Type::Terminate) break;
        if (entry.type == Note::Type::Camera) found.push_back(entry);
    }
    return found;
}

// Entries must be added in time order, as StateCamNotes waits for one entry to fall due before it
// looks at the next.
void CrazyCam::AppendNote(float gameSec, int angleSourceRZ, int angleDeltaRZ, float durationSec) {
    Note entry;
    entry.type = Note::Type::Camera;
    entry.msec = ExMath::SecToMs(gameSec);
    entry.x = angleSourceRZ;
    entry.y = angleDeltaRZ;
    entry.meta = ExMath::SecToMs(durationSec);
    camNotes.push_back(entry);
}

bool CrazyCam::IsAct() const { return Game::Sec() < targetSec; }

float CrazyCam::CurrentRoll() { return CameraUtil::q.eulerAngles().z; }

float CrazyCam::NewDeltaRZ(float range) {
    // The two draws are separate statements so that their order is fixed. Squaring u pulls the
    // target towards 0: a = 80 and u = 0.5 give 20 degrees, from which the roll at the start is
    // taken.
    const float a = rand->f(-range, range);
    const float u = rand->fu();
    return ExMath::GetDeltaDegree(a * (u * u) - sourceRZ, -180, 180);
}

bool CrazyCam::UpdateCam() {
    const float h = CrazyGrid::MoveRate(sourceSec, targetSec);
    const Vector3 e = CameraUtil::q.eulerAngles();
    CameraUtil::q = Quaternion::Euler(e.x, e.y, sourceRZ + h * targetDZ);
    return Game::Sec() >= targetSec;
}

void CrazyCam::StateAutoGen() {
    const float now = Game::Sec();
    const Note& e = gmxNotes->NoteAt(playNotesIndex);
    // An entry the generator has not written yet is not passed: the walk waits for it, as the
    // scheduling does, so a generating play rolls as its replays will.
    if (e.type != Note::Type::Terminate && e.type != Note::Type::None && ExMath::MsToSec(e.msec) < now) {
        ++playNotesIndex;
        const Note& passed = gmxNotes->NoteAt(playNotesIndex - 1);
        const Note& next = gmxNotes->NoteAt(playNotesIndex);
        // In the second half, a note at 60000 ms followed by one at 61200 ms gives a roll from
        // 60.2 to 60.7 s.
        if (Game::I && Game::I->progress > 0.5f && next.msec - passed.msec >= 1100) {
            // A quick roll over the pause; it replaces any roll in progress.
            sourceSec = ExMath::MsToSec(passed.msec) + 0.2f;
            sourceRZ = CurrentRoll();
            targetSec = sourceSec + 0.5f;
            targetDZ = NewDeltaRZ(screwRange);
        }
    }
    if (UpdateCam()) {
        // Counted from the planned end and not from now, so a late frame does not push the next
        // roll back.
        sourceSec = targetSec + rand->f(0, 20);
        sourceRZ = CurrentRoll();
        targetSec = sourceSec + rand->f(3, 6);
        targetDZ = NewDeltaRZ(angleRange);
    }
}

void CrazyCam::StateCamNotes() {
    if (camNotesIndex < static_cast<int>(camNotes.size())) {
        const Note& e = camNotes[static_cast<size_t>(camNotesIndex)];
        if (e.type == Note::Type::Camera && ExMath::MsToSec(e.msec) <= Game::Sec()) {
            // The entry's start angle is absolute: 5000 ms, x 10, y -30 and meta 2000 roll from 10
            // to -20 degrees between 5 and 7 s, wherever the camera was.
            sourceSec = ExMath::MsToSec(e.msec);
            sourceRZ = static_cast<float>(e.x);
            targetSec = sourceSec + ExMath::MsToSec(e.meta);
            targetDZ = static_cast<float>(e.y);
            ++camNotesIndex;
        }
    }
    UpdateCam();
}

}  // namespace korvane
