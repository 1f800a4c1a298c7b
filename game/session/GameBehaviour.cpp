#include "game/session/GameBehaviour.h"

namespace korvane {

void GameBehaviour::SetPause(bool flag, float timeScale) {
    pause_ = flag;
    speed_ = timeScale;
    Time::SetTimeScale(flag ? 0.0f : timeScale);
}

void GameBehaviour::SetState(StateMethod newState, OutroMethod newOutro) {
    if (outro) {
        // Cleared first, so an outro that sets a state itself cannot run twice.
        OutroMethod leaving = std::move(outro);
        outro = nullptr;
        leaving();
    }
    state = std::move(newState);
    outro = std::move(newOutro);
    step = 0;
}

void GameBehaviour::Update() {
    if (pause_) return;
    State();
}

}  // namespace korvane
