#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/playfield/GMXNotes.h"

namespace korvane {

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
    // The beams under the ground: world units per unit of their own space (beams stand at x = 2 to 4
    // of it), their half length and glow width there, and one colour per pair.
    float beamUnit = 12;
    float beamHalfLength = 12;
    float beamWidth = 0.5f;
    std::vector<engine::Color> beamColors;
    float cellSize = 2.1f;
    engine::Color cellColor;
    engine::Color cellGlowColor;
    float noteSize = 1.9f;
    engine::Color shadowColor;
    std::map<std::string, engine::Color, std::less<>> noteColors;  // by template name

    // Reads and checks the file; throws std::runtime_error naming the fault (a broken asset).
    static PlayGMXSceneData Load(const std::string& path);
    // The file of the assets folder, read once.
    static const PlayGMXSceneData& Loaded();
};

}  // namespace korvane
