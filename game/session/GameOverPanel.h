#pragma once
#include <functional>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
}

namespace korvane {

// The game-over panel (layout "GameOverPanel"): pauses the play; after 1.5 s of real time it offers
// continue (3 s back, then the countdown) and exit to the hub.
class GameOverPanel : public LayoutBehaviour {
public:
    static constexpr float buttonDelaySec = 1.5f;
    static constexpr float continueRewindSec = -3.0f;

    // The open game-over panel, if any.
    static inline GameOverPanel* I = nullptr;
    // Whether a game-over panel is open and not on its way out (continue removes it at the end of the frame).
    static bool IsOpen();

    Button* bExit = nullptr;
    Button* bContinue = nullptr;
    std::function<void()> onContinue;  // called at most once

    static void Register();
    // Makes the panel under the scene's user-interface root and initialises it.
    static GameOverPanel* Create(std::function<void()> continueCall);

    void Init(std::function<void()> continueCall);
    void Continue();
    void OnExit();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace korvane
