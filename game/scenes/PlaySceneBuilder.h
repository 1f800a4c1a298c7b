#pragma once
#include <string_view>

namespace korvane {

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

    static void Register();

private:
    static void Build();
};

}  // namespace korvane
