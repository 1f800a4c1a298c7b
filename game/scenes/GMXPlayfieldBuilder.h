#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "game/playfield/GMXNotes.h"
#include "game/scenes/PlayGMXSceneData.h"

namespace engine {
class Camera;
class Canvas;
class LayoutRoot;
}  // namespace engine

namespace korvane {

class CameraUtil;
class EvalText;
class GMXGround;
class Game;
class KeyboardTouches;

// Builds the grid playfield of a play into the current scene: the session controller `Game`, the
// camera rig, the cells with the twelve layouts and camera placements, the floor and ground, the
// playfield with its grid and camera drivers and keyboard play, and the in-play HUD (evaluation,
// combo, score, guides, fever gauge) from the layout "PlayGMXHud", which `EvalText` and `Game` bind
// when they wake. The play scene's builder calls Build and adds the video screen and the panels;
// tests and benchmarks call it on its own. Create the video clock before calling Build, so that its
// Update runs first in every frame. The note and effect templates must be registered (RegisterScenes).
class GMXPlayfieldBuilder {
public:
    static constexpr std::string_view hudLayout = "PlayGMXHud";

    struct Objects {
        Game* game = nullptr;
        Camera* camera = nullptr;
        CameraUtil* cameraUtil = nullptr;
        GMXNotes* gmxNotes = nullptr;
        EvalText* evalText = nullptr;
        GMXGround* ground = nullptr;
        KeyboardTouches* keyboard = nullptr;
        Canvas* hud = nullptr;               // the canvas the HUD layouts go on
        LayoutRoot* playfieldHud = nullptr;  // the "PlayGMXHud" layout
    };

    // The objects wake together when Build returns, or with the scene when a scene is being built.
    // `addPlayfield` adds the playfield component to its object (the recorder instead of the play's).
    static Objects Build(const std::function<GMXNotes*(GameObject*)>& addPlayfield = nullptr);
    // The note templates (tagged "Note") and the effect templates.
    static void RegisterTemplates();
    // A trace note's template under `name`, with the colours of the note kind `colorsOf`; `addNote`
    // adds its component.
    static void RegisterTraceTemplate(const std::string& name, std::string_view colorsOf,
                                      const std::function<void(GameObject*)>& addNote);
};

}  // namespace korvane
