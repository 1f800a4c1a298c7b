#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "game/playfield/GMXNoteTap.h"
#include "game/session/Game.h"
#include "game/session/GameNotes.h"
#include "game/sheet/Rand.h"

namespace korvane {

class CrazyCam;
class CrazyGrid;
class EvalText;
class GMXGround;
class GMXNoteTrace;

// The playfield of the grid game: a 4 x 3 grid of cells standing in the 3D scene in front of the
// camera. Every frame it turns at most one sheet entry into a note object 1.5 s before the entry's
// time (late phase), and judges the touches of the frame against the waiting notes (update phase).
// It starts the grid-shape and camera drivers.
class GMXNotes : public GameNotes {
public:
    // The twelve arrangements of the cells; their positions are scene data.
    enum class GridType : int32_t {
        Mtx4x3 = 0,
        Square = 1,
        Circle = 2,
        Ameba = 3,
        UD = 4,
        RL = 5,
        Ni = 6,
        Island = 7,
        Smile = 8,
        Scared = 9,
        Angry = 10,
        M525 = 11,
        Total = 12,
    };

    static constexpr int gmxWLanes = 4;
    static constexpr int gmxHLanes = 3;
    static constexpr int gmxGridCount = 12;
    static constexpr float gmxZ = 10.0f;
    static constexpr float gmxW = 10.0f;  // with 4 columns the lane pitch is 10 / 3
    static constexpr float gmxH = 10.0f;
    static constexpr float notePrepareSec = 1.5f;

    // Approach speeds, world units per second: by level in generated plays, by the player's beat
    // speed (1 to 3) otherwise.
    static constexpr std::array<float, 4> speedLevel = {60, 80, 90, 100};
    static constexpr std::array<float, 4> speedBeats = {80, 80, 120, 160};

    // Scene objects.
    std::array<Transform*, gmxGridCount> gmxGrid{};         // the cells, by grid index
    std::array<GameObject*, gmxGridCount> gmxGridBases{};   // by GridType: 12 children = cell positions
    std::array<Transform*, gmxGridCount> gmxCameraBases{};  // by GridType: camera placement
    Transform* gmxFloor = nullptr;                          // shadows lie 0.2 above it
    GMXGround* gmxGround = nullptr;
    CrazyGrid* crazyGrid = nullptr;
    CrazyCam* crazyCam = nullptr;
    EvalText* evalText = nullptr;  // on the playfield's object, found by Initialize

    float noteSpeed = speedLevel[0];
    // Slot i holds the live note made for sheet entry i.
    std::vector<Ref<GMXNoteTap>> noteObjects;
    std::optional<Rand> rand;         // note variants, seeded with the video's hash
    int playNotesIndex = 0;           // lowest slot that may still hold a note waiting for judgement
    std::vector<Vector2> pressList;   // screen positions of this frame's new touches (direct tap)
    float screenTouchableRadius = 0;  // pixels

    void Initialize(std::optional<std::vector<Note>> sheet, std::function<void()> _actionFinish) override;
    void ContinueDestroyEvaluatedNotes() override;

    Transform* GMXGrid(int x, int y) const { return GMXGrid(GetGridIndex(x, y)); }
    Transform* GMXGrid(int gridIndex) const;
    Vector3 GetGMXP(Vector2Int p2) const { return GetGMXP(p2.x, p2.y); }
    Vector3 GetGMXP(int x, int y) const { return GMXGrid(x, y)->position(); }
    static int GetGridIndex(int x, int y) { return x + gmxWLanes * y; }
    static int GetGridIndex(Vector2Int p2) { return GetGridIndex(p2.x, p2.y); }
    static Vector2Int GetGridIXYbyGridIndex(int gridIndex) { return {gridIndex % gmxWLanes, gridIndex / gmxWLanes}; }
    Vector2Int GetGridIXY(int noteIx) const { return NoteAt(noteIx).GetI2(); }
    // Where entry noteIx's note stands at gameSec: its cell moved along z by its time ahead.
    Vector3 GetGridNoteP(int noteIx, float gameSec, float speed) const;
    GameObject* GMXGridBase(GridType gridType) const { return gmxGridBases[static_cast<size_t>(gridType)]; }
    static bool IsCell(Vector2Int xy) { return xy.x >= 0 && xy.x < gmxWLanes && xy.y >= 0 && xy.y < gmxHLanes; }

    void GenerateNoteObject();
    void CreateNoteObjTap(float noteTime, Vector2Int xy);
    void CreateNoteObjTrace();
    void CrazyCreateNoteObjTap(float noteTime, Vector2Int xy);
    void CheckTap();
    void PreparePressList();
    bool FindPopPressList(int gridIndex, float r);
    void UpdateGridBilboardRotation();

    // The session settings, read once by Initialize.
    Game::Level level() const { return level_; }
    Game::Mode mode() const { return mode_; }
    bool directTap() const { return directTap_; }
    bool autoPlay() const { return autoPlay_; }

    static std::string_view GridTypeName(GridType type);
    static std::optional<GridType> GridTypeFromName(std::string_view name);

    void Update() override;
    void LateUpdate() override;

protected:
    void ShowEvaluation(Note::Eval eval, bool comboBroken) override;

private:
    GMXNoteTap* Slot(int index) const;
    static GMXNoteTrace* AsTrace(GMXNoteTap* note);
    void ClearSlot(int index) { noteObjects[static_cast<size_t>(index)].reset(); }
    void Store(int index, GMXNoteTap* note) { noteObjects[static_cast<size_t>(index)] = Ref<GMXNoteTap>(note); }
    // A trace run the playfield can play: its head and count - 1 more Trace entries on the grid.
    bool IsPlayableRun(int head, int count) const;

    Game::Level level_ = Game::Level::Easy;
    Game::Mode mode_ = Game::Mode::None;
    bool directTap_ = false;
    bool autoPlay_ = false;
};

}  // namespace korvane
