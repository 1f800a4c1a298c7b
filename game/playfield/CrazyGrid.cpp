/*
 * Moves the 12 note cells and the camera's base pose between grid shapes. Initialize collects the
 * cell transforms of the shapes, sets the start pose and picks a state: drawn moves for generated
 * plays at Easy and Crazy, Grid entries for the other modes. Either state rewrites sourceSec,
 * sourceGrid, targetSec and targetGrid, and UpdateGrid does the motion from them. CrazyCam shares
 * MoveRate and writes the roll of the same CameraUtil::q.
 */
#include "game/playfield/CrazyGrid.h"

#include "engine/core/NumberText.h"
#include "game/playfield/CameraUtil.h"
#include "game/sheet/ExMath.h"

namespace korvane {

float CrazyGrid::MoveRate(float sourceSec, float targetSec) {
    // A length of zero or less becomes 1/1024 s, so the division holds and the clamp soon gives 1.
    // A move from 10 to 15 s stands at 0.5 before easing when the time is 12.5 s.
    const float d = targetSec - sourceSec > 0 ? targetSec - sourceSec : 1.0f / 1024.0f;
    return ExMath::Hermite01(ExMath::Clamp((Game::Sec() - sourceSec) / d, 0.0f, 1.0f));
}

void CrazyGrid::Initialize(GMXNotes* notes, const NoteArray& sheet) {
    gmxNotes = notes;
    rand.emplace(Game::GetVidHashKey());
    // Filled before InitStartGridCam, since BasePosition reads this table; each shape's base
    // object needs a child for each of the 12 cells, in cell order.
    for (size_t type = 0; type < grids.size(); ++type) {
        GameObject* base = notes->gmxGridBases[type];
        for (size_t i = 0; i < grids[type].size(); ++i)
            grids[type][i] = base->transform()->GetChild(static_cast<int>(i));
    }
    if (notes->mode() == Game::Mode::AutoGenerate) {
        const int level = ExMath::Clamp(static_cast<int>(notes->level()), 0, 3);
        sourceSec = level == static_cast<int>(Game::Level::Crazy) ? rand->f(30, 45) : 90.0f;
        sourceGrid = levelGrid[static_cast<size_t>(level)];
        targetSec = sourceSec + 5;
        targetGrid = static_cast<GridType>((static_cast<int>(sourceGrid) + rand->i(1, 12)) % 12);
        InitStartGridCam(sourceGrid);
        if (level == static_cast<int>(Game::Level::Easy) || level == static_cast<int>(Game::Level::Crazy))
            SetState([this] { StateAutoGen(); });
    } else {
        gridNotes = GetGridNotesBy(sheet);
        sourceGrid = targetGrid = GridType::Square;
        InitStartGridCam(GridType::Square);
        SetState([this] { StateGridNotes(); });
    }
}

Vector3 CrazyGrid::BasePosition(GridType type, int cell) const {
    return grids[static_cast<size_t>(type)][static_cast<size_t>(cell)]->position();
}

void CrazyGrid::InitStartGridCam(GridType type) {
    for (int i = 0; i < GMXNotes::gmxGridCount; ++i) gmxNotes->GMXGrid(i)->SetPosition(BasePosition(type, i));
    const Transform* placement = gmxNotes->gmxCameraBases[static_cast<size_t>(type)];
    const Vector3 at = placement->position();
    // Only x and y are written, so p.z keeps the depth it had. The rotation is taken whole, roll
    // included.
    CameraUtil::p.x = at.x;
    CameraUtil::p.y = at.y;
    CameraUtil::q = placement->rotation();
}

std::vector<Note> CrazyGrid::GetGridNotesBy(const NoteArray& sheet) {
    std::vector<Note> found;
    if (!sheet) return found;
    for (const Note& entry : *sheet) {
        if (entry.type == Note::Type::Terminate) break;
        if (entry.type == Note::Type::Grid) found.push_back(entry);
    }
    return found;
}

void CrazyGrid::AppendNote(float gameSec, GridType type, float durationSec) {
    Note entry;
    entry.type = Note::Type::Grid;
    entry.msec = ExMath::SecToMs(gameSec);
    entry.x = static_cast<int>(type);
    entry.meta = ExMath::SecToMs(durationSec);
    gridNotes.push_back(entry);
}

bool CrazyGrid::IsAct() const { return Game::Sec() < targetSec; }

bool CrazyGrid::UpdateGrid() {
    const float h = MoveRate(sourceSec, targetSec);
    for (int i = 0; i < GMXNotes::gmxGridCount; ++i) {
        // Worked out afresh from the two shapes, not from where the cells are now, so no error
        // builds up and h = 1 lands on the target.
        const Vector3 s = BasePosition(sourceGrid, i);
        const Vector3 t = BasePosition(targetGrid, i);
        gmxNotes->GMXGrid(i)->SetPosition(s + (t - s) * h);
    }
    const Transform* a = gmxNotes->gmxCameraBases[static_cast<size_t>(sourceGrid)];
    const Transform* b = gmxNotes->gmxCameraBases[static_cast<size_t>(targetGrid)];
    const Vector3 pa = a->position();
    const Vector3 pb = b->position();
    CameraUtil::p.x = pa.x + h * (pb.x - pa.x);
    CameraUtil::p.y = pa.y + h * (pb.y - pa.y);
    // Pitch and yaw as plain numbers in 0 to 360; the camera driver owns the roll.
    const Vector3 ea = a->eulerAngles();
    const Vector3 eb = b->eulerAngles();
    // Read back before q is rebuilt, or the roll set by CrazyCam would be lost.
    const float roll = CameraUtil::q.eulerAngles().z;
    CameraUtil::q = Quaternion::Euler(ea.x + h * (eb.x - ea.x), ea.y + h * (eb.y - ea.y), roll);
    return Game::Sec() >= targetSec;
}

void CrazyGrid::StateAutoGen() {
    if (!UpdateGrid()) return;
    // Each move lasts 5 s; the shape then holds for 30 to 45 s.
    const float a = rand->f(30, 45);
    // With a move ending at 95 s and a = 40, the next runs from 135 to 140 s. Building on the
    // planned end keeps frame timing out of the schedule.
    const float oldTarget = targetSec;
    sourceSec = oldTarget + a;
    sourceGrid = targetGrid;
    targetSec = (oldTarget + a) + 5;
    targetGrid = static_cast<GridType>((static_cast<int>(targetGrid) + rand->i(1, 12)) % 12);
}

void CrazyGrid::StateGridNotes() {
    if (gridNotesIndex < static_cast<int>(gridNotes.size())) {
        const Note& e = gridNotes[static_cast<size_t>(gridNotesIndex)];
        if (e.type == Note::Type::Grid && ExMath::MsToSec(e.msec) <= Game::Sec()) {
            // The grids table is sized by gmxGridCount in both directions, so this bound covers
            // shapes as well as cells.
            if (e.x < 0 || e.x >= GMXNotes::gmxGridCount) {
                // Possible in a downloaded sheet: there is no such shape.
                Debug::LogError("grid type " + NumberText::FormatInt(e.x));
            } else {
                // A move that starts while another runs glides on from that move's target.
                sourceSec = ExMath::MsToSec(e.msec);
                sourceGrid = targetGrid;
                targetSec = sourceSec + ExMath::MsToSec(e.meta);
                targetGrid = static_cast<GridType>(e.x);
            }
            // Counts a refused entry too, or it would be logged again on every call and block
            // those behind it.
            ++gridNotesIndex;
        }
    }
    UpdateGrid();
}

}  // namespace korvane
