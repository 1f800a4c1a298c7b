#pragma once
#include <string_view>

namespace korvane {

// The scene of a play, "PlayGMXScene": the video clock (and, in a play that generates its sheet, the
// beat generator, made when the play starts), the video picture behind the 3D scene, the grid
// playfield with its HUD (PlayGMXScene::Build), the session's own HUD (progress, times, level
// caption, pause button), the loading and pause panels, and the controllers that tie them together.
// Register once, before the scene is first loaded.
class PlayScene {
public:
    static void Register();
    // The layout component classes of the play-flow panels.
    static void RegisterLayoutComponents();

    // Canvas orders: the video behind everything, the HUD, then the panels.
    static constexpr int videoSortingOrder = -10000;
    static constexpr int hudSortingOrder = 1;
    static constexpr int panelSortingOrder = 10;

private:
    static void Build();
};

}  // namespace korvane
