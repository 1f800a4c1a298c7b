#pragma once
#include <functional>
#include <string_view>

#include "game/scenes/GMXPlayfieldBuilder.h"

namespace engine {
class LayoutRoot;
class Transform;
}  // namespace engine

namespace korvane {

class LoadingPanel;
class TubePlayer;

// The builder of the play scene, "PlayGMXScene": the video clock (and, in a play that generates its
// sheet, the beat generator, made when the play starts), the video picture behind the 3D scene, the
// grid playfield with its HUD (GMXPlayfieldBuilder), the session's own HUD (progress, times, level
// caption, pause button), the loading and pause panels, and the play scene's controller
// `PlayGameScene` that ties them together. RegisterScenes registers it.
class PlaySceneBuilder {
public:
    static constexpr std::string_view sceneName = "PlayGMXScene";
    static constexpr std::string_view sessionHudLayout = "PlaySessionHud";

    // Canvas orders: the video behind everything, the HUD, then the panels.
    static constexpr int videoSortingOrder = -10000;
    static constexpr int hudSortingOrder = 1;
    static constexpr int panelSortingOrder = 10;

    // The parts every scene over the video and the grid shares: the video clock and picture, the
    // playfield (GMXPlayfieldBuilder, with `addPlayfield`), the HUD layout `hudLayout` on the HUD
    // canvas, the panels' canvas with the loading panel, and the clock's seams.
    struct Parts {
        TubePlayer* tube = nullptr;
        GMXPlayfieldBuilder::Objects objects;
        engine::LayoutRoot* hud = nullptr;
        engine::Transform* panels = nullptr;
        LoadingPanel* loading = nullptr;
    };

    static void Register();
    // The play scene's controller and pause panel go on top of these; the edit scenes put theirs.
    static Parts BuildVideoPlayfield(std::string_view hudLayout,
                                     const std::function<GMXNotes*(GameObject*)>& addPlayfield);

private:
    static void Build();
};

}  // namespace korvane
