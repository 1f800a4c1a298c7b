#pragma once
#include <functional>
#include <string_view>

#include "game/session/Game.h"

namespace korvane {

// The way back to the hub, taken by every exit of a play (pause exit, game-over exit, loading
// cancel, the result screen's Next). The hub scene itself is built later; until a scene named
// "SearchWebScene" is registered, the exit ends the run through the handler the command line set
// (or quits the application).
class SearchWebScene {
public:
    static constexpr std::string_view sceneName = "SearchWebScene";

    // Loads the hub, which reopens the play-mode panel for `mode` when `showPlayModePanel`.
    static void Load(bool showPlayModePanel, Game::Mode mode);
    static void SetExitWithoutHub(std::function<void(Game::Mode)> handler);

    // What the hub reads when it starts.
    static inline bool showPlayModePanel = false;
    static inline Game::Mode playModePanelMode = Game::Mode::None;

private:
    static inline std::function<void(Game::Mode)> exitWithoutHub_;
};

}  // namespace korvane
