#pragma once
#include <array>
#include <functional>

#include "game/Engine.h"
#include "game/session/Game.h"

namespace engine {
class Button;
class LayoutRoot;
}  // namespace engine

namespace korvane {

class LoadingPanel;
class MessagePanel;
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

    // The way back to the hub, taken by every exit of a play (pause exit, game-over exit, loading
    // cancel, the result screen's Next); the play scene's builder sets it to the hub's loader
    // (SearchWebScene::Load), so the session needs nothing of the hub.
    static inline std::function<void(bool showPlayModePanel, Game::Mode mode)> loadHub;

    // Called whenever a play is left before or without its result: the play scene loaded again (a
    // retry), the way back to the hub taken, or a command-line run ended. The replay recorder keeps
    // what was played so far.
    static inline std::function<void()> onLeavingPlay;

    // Loads the play scene the saved game type names.
    static void Load();
    // Leaves the play for the hub through loadHub; without one (no play scene was built) the
    // application quits.
    static void LoadHub(bool showPlayModePanel, Game::Mode mode);

    void OnPause();
    void OnResume();
    void OnCancelLoading();
    // Ctrl+Q during a play: the play pauses and the player is asked; a second Ctrl+Q quits.
    void AskQuit();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override { SetBackground(paused); }
    void OnApplicationFocus(bool focused) override { SetBackground(!focused); }

private:
    void SetBackground(bool background);

    Ref<MessagePanel> quitQuestion_;
    bool _isBackground = false;
    double _inBackgroundTime = 0;  // real seconds since start-up
};

}  // namespace korvane
