#pragma once
#include <functional>

#include "game/Engine.h"

namespace korvane {

// A small per-frame state machine: the current state runs once per frame unless the game is paused.
// The pause flag and the game speed are shared by every state machine of the process.
class GameBehaviour : public Behaviour {
public:
    using StateMethod = std::function<void()>;
    using OutroMethod = std::function<void()>;

    // Sub-step counter of the current state; 0 after every change of state.
    int step = 0;

    static bool pause() { return pause_; }
    // The time scale used while not paused; 0 until the hub sets it to 1.
    static float speed() { return speed_; }
    // Sets the flag and the speed, and the engine time scale to 0 while paused, else to the speed.
    static void SetPause(bool flag, float timeScale);
    static void SetPause(bool flag) { SetPause(flag, speed_); }

    // Runs the current outro (once) before switching.
    void SetState(StateMethod newState, OutroMethod newOutro = nullptr);
    void State() {
        if (state) state();
    }
    void Outro() {
        if (outro) outro();
    }
    bool IsStateNone() const { return !state; }

    void Update() override;

protected:
    StateMethod state;
    OutroMethod outro;

private:
    static inline bool pause_ = false;
    static inline float speed_ = 0;
};

}  // namespace korvane
