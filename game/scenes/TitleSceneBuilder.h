#pragma once
#include <string_view>

namespace korvane {

// The builder of the title scene, "TitleScene", the screen `korvane` opens on: a camera over a
// backdrop of the play's 4 x 3 grid with notes flying into it, the layout "TitleScene" on the
// user-interface root "Canvas" (its controller is `TitleScene`), and the run's RemoteConfigManager. RegisterScenes registers it.
class TitleSceneBuilder {
public:
    static constexpr std::string_view sceneName = "TitleScene";

    static void Register();
    // What the title's Play does: the hub, or in a build without one the first bundled demo.
    static void Play();
    // Starts the first bundled demo; false, logged, when it cannot be set up.
    static bool StartFirstDemo();

private:
    static void Build();
};

}  // namespace korvane
