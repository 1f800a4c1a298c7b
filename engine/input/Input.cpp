/*
 * Turns the backend's key and button reports into held state and one-frame down and up edges, all
 * in static storage. BeginFrame must run before a frame's reports, or it would wipe their edges.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

bool Input::anyKey() {
    return std::any_of(std::begin(held_), std::end(held_), [](bool b) { return b; }) ||
           std::any_of(std::begin(mouseHeld_), std::end(mouseHeld_), [](bool b) { return b; });
}

bool Input::anyKeyDown() {
    return !keysDown_.empty() || std::any_of(std::begin(mouseDown_), std::end(mouseDown_), [](bool b) { return b; });
}

void Input::BeginFrame() {
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
    std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
    keysDown_.clear();
    scroll_ = Vector2::zero;
    text_.clear();
}

// Only a change of state makes an edge, so repeated downs while held add nothing. A press and
// release within one frame leaves both edges set and the key not held.
void Input::SetKey(KeyCode key, bool isDown) {
    // Total is the array length, so it would index past the end.
    if (key == KeyCode::None || key == KeyCode::Total) return;
    const int i = Index(key);
    if (isDown && !held_[i]) {
        down_[i] = true;
        keysDown_.push_back(key);
    }
    if (!isDown && held_[i]) up_[i] = true;
    held_[i] = isDown;
}

void Input::SetMouseButton(int button, bool isDown) {
    if (!ValidButton(button)) return;
    if (isDown && !mouseHeld_[button]) mouseDown_[button] = true;
    if (!isDown && mouseHeld_[button]) mouseUp_[button] = true;
    mouseHeld_[button] = isDown;
}

// Held keys are dropped without an up edge.
void Input::Reset() {
    BeginFrame();
    touches_.clear();
    std::fill(std::begin(held_), std::end(held_), false);
    std::fill(std::begin(mouseHeld_), std::end(mouseHeld_), false);
    mousePosition_ = Vector2::zero;
    composition_.clear();
}

}  // namespace engine
