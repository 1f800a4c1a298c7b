/*
 * Ages a button's press and release states at the end of each frame; a press and release within
 * one frame ends as Release, then None.
 */
#include "game/session/UIExButtonState.h"

namespace korvane {

void UIExButtonState::Start() { StartCoroutine(SettleAtEndOfFrames()); }

Coroutine UIExButtonState::SettleAtEndOfFrames() {
    for (;;) {
        co_await WaitForEndOfFrame();
        if (state == UITouch::State::Press) state = UITouch::State::Touch;
        else if (state == UITouch::State::Release) state = UITouch::State::None;
    }
}

}  // namespace korvane
