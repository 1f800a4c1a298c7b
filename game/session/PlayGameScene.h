#pragma once
#include <array>

#include "game/Engine.h"

namespace engine {
class Button;
class LayoutRoot;
}  // namespace engine

namespace korvane {

class LoadingPanel;
class PausePanel;

// The play scene's own controller: the loading panel, the pause button and panel, and what happens
// when the app goes to the background and comes back. The scene sets `hud`, the layout with the
// pause button ("btnPause", bound when the controller wakes), and the two panels it made.
class PlayGameScene : public Behaviour {
public:
    static constexpr float backgroundCancelSec = 60.0f;

    LayoutRoot* hud = nullptr;
    Button* btnPause = nullptr;
    Ref<PausePanel> pausePanel;
    Ref<LoadingPanel> loadingPanel;  // destroyed once the play starts
    std::array<Ref<Behaviour>, 2> pauseRelativePanels;

    // Loads the play scene the saved game type names.
    static void Load();

    void OnPause();
    void OnResume();
    void OnCancelLoading();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override { SetBackground(paused); }
    void OnApplicationFocus(bool focused) override { SetBackground(!focused); }

private:
    void SetBackground(bool background);

    bool _isBackground = false;
    double _inBackgroundTime = 0;  // real seconds since start-up
};

}  // namespace korvane
