#pragma once
#include <array>
#include <optional>
#include <vector>

#include "game/playfield/GMXNotes.h"
#include "game/session/GameBehaviour.h"
#include "game/sheet/Rand.h"

namespace korvane {

// Glides the 12 cells, and the camera's base position, pitch and yaw, from one grid shape to
// another. Generated plays draw the moves from the video's hash (Funny and Crazy only); every other
// play takes them from the sheet's Grid entries.
class CrazyGrid : public GameBehaviour {
public:
    using GridType = GMXNotes::GridType;
    // The start shape by level: Easy Circle, Normal Square, Hard Ni, Crazy Mtx4x3.
    static constexpr std::array<GridType, 4> levelGrid = {GridType::Circle, GridType::Square, GridType::Ni,
                                                          GridType::Mtx4x3};

    std::optional<Rand> rand;
    std::array<std::array<Transform*, GMXNotes::gmxGridCount>, GMXNotes::gmxGridCount> grids{};  // [type][cell]
    float sourceSec = 0;
    GridType sourceGrid = GridType::Mtx4x3;
    float targetSec = 0;
    GridType targetGrid = GridType::Mtx4x3;
    GMXNotes* gmxNotes = nullptr;
    std::vector<Note> gridNotes;  // the sheet's Grid entries, read by the recorder to save them
    int gridNotesIndex = 0;

    void Initialize(GMXNotes* notes, const NoteArray& sheet);
    void InitStartGridCam(GridType startGridType);
    static std::vector<Note> GetGridNotesBy(const NoteArray& sheet);
    void AppendNote(float gameSec, GridType type, float durationSec);
    // A move is waiting or running.
    bool IsAct() const;
    void StateAutoGen();
    void StateGridNotes();
    // True once the current move is over.
    bool UpdateGrid();

    // The eased progress of a move from sourceSec to targetSec now: 0 before it, 1 after it; a move
    // of no length completes at once.
    static float MoveRate(float sourceSec, float targetSec);

private:
    Vector3 BasePosition(GridType type, int cell) const;
};

}  // namespace korvane
