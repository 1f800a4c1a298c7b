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

    // What the hub reads when it starts: whether to open the play-mode panel, and on which mode's
    // page. They live for the run, as the hub's own state does, and are not saved: they describe how
    // the last scene left, not a setting.
    static inline bool showPlayMode = false;
    static inline Game::Mode showPanel = Game::Mode::None;

private:
    static inline std::function<void(Game::Mode)> exitWithoutHub_;
};

}  // namespace korvane
