#pragma once
#include <functional>

#include "game/Engine.h"

namespace korvane {

// Ctrl+Q quits the game from any screen: one object for the whole run, kept across scene loads.
// A screen that should not end at one key press (a play under way) sets `ask`, which asks the
// player first; it is cleared when that screen goes.
class QuitShortcut : public Behaviour {
public:
    static inline QuitShortcut* I = nullptr;
    static inline std::function<void()> ask;

    // Makes the object when the run has none yet.
    static void Ensure();
    // Q went down this frame with a Control key held.
    static bool Pressed();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace korvane
