#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/playfield/GMXNotes.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace korvane {

class CameraUtil;
class EvalText;
class FeverGauge;
class GMXGround;
class Game;
class KeyboardTouches;

// The scene data of the grid playfield (assets/scenes/PlayGMXScene.json): the twelve cell
// arrangements with their camera placements, and the camera, floor, ground and colours.
struct PlayGMXSceneData {
    struct Grid {
        std::string name;
        std::array<engine::Vector3, GMXNotes::gmxGridCount> cells;  // by grid index
        engine::Vector2 cameraPosition;                             // x and y; z comes from the screen
        engine::Vector3 cameraEuler;                                // degrees
    };
    std::array<Grid, GMXNotes::gmxGridCount> grids;  // by GridType
    float fieldOfView = 60;
    float rate9_19Z = -27.3f;
    float rate3_4Z = -18.5f;
    float aspectMin = 0.5f;
    float aspectMax = 1;
    engine::Color background;
    float floorY = -8.5f;
    float floorOneSize = 10;
    std::vector<float> floorLaneX;
    float floorNear = -40;
    float floorFar = 250;
    engine::Color floorLineColor;
    float floorLineWidth = 0.08f;
    engine::Vector3 groundPosition;
    engine::Vector3 groundScale;
    float cellSize = 2.1f;
    engine::Color cellColor;
    engine::Color cellGlowColor;
    float noteSize = 1.9f;
    engine::Color shadowColor;
    std::map<std::string, engine::Color, std::less<>> noteColors;  // by template name

    // Reads and checks the file; throws std::runtime_error naming the fault (a broken asset).
    static PlayGMXSceneData Load(const std::string& path);
};

// Builds the grid playfield of a play into the current scene: the session controller `Game`, the
// camera rig, the cells with the twelve layouts and camera placements, the floor and ground, the
// playfield with its grid and camera drivers and keyboard play, and the in-play HUD (evaluation,
// combo, score, guides, fever gauge); and registers the note and effect templates. The play scene
// calls Build from its builder and adds the video screen and the panels. Create the video clock
// before calling Build, so that its Update runs first in every frame.
class PlayGMXScene {
public:
    static constexpr std::string_view sceneName = "PlayGMXScene";
    static constexpr std::string_view hudLayout = "PlayGMXHud";

    struct Objects {
        Game* game = nullptr;
        Camera* camera = nullptr;
        CameraUtil* cameraUtil = nullptr;
        GMXNotes* gmxNotes = nullptr;
        EvalText* evalText = nullptr;
        GMXGround* ground = nullptr;
        KeyboardTouches* keyboard = nullptr;
        Canvas* hud = nullptr;
        FeverGauge* feverGauge = nullptr;
    };

    static Objects Build();
    // The note templates (tagged "Note") and the effect templates.
    static void RegisterTemplates();
    // The component types the HUD layout names.
    static void RegisterLayoutComponents();
    // Loaded once from the assets folder.
    static const PlayGMXSceneData& Data();
};

}  // namespace korvane
