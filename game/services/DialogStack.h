#pragma once
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "game/Engine.h"

namespace korvane {

// The dialogs and wait masks on screen, oldest first. Every dialog is built on the scene's user
// interface root, the object named "Canvas", above everything already on it; the newest one takes
// the keys (Return, Escape), as it takes the pointer by covering the others.
//
// Back handlers (the pause button's, the hub's, an editor's) ask `IsOpen()` and wait while it holds.
class DialogStack {
public:
    static constexpr std::string_view canvasName = "Canvas";

    // Builds the layout `layoutName` as the last child of the scene's "Canvas". Null, with a debug
    // log line, when the scene has no such root.
    static GameObject* Instantiate(std::string_view layoutName);

    static void Push(const Behaviour* dialog);
    static void Remove(const Behaviour* dialog);
    static bool IsTop(const Behaviour* dialog) { return !open_.empty() && open_.back() == dialog; }
    // True while a dialog or a mask is shown, and for the rest of the frame in which a key closed
    // the last one, so that the key that closed a dialog does not also go back.
    static bool IsOpen();
    static int openCount() { return static_cast<int>(open_.size()); }

    // For the newest dialog: true once per frame when `key` went down this frame; the key is then
    // spent for the other dialogs.
    [[nodiscard]] static bool TakeKey(KeyCode key);

private:
    static inline std::vector<const Behaviour*> open_;
    static inline int keyTakenFrame_ = -1;
};

}  // namespace korvane
