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

    // A dialog is pushed when it wakes and removed when it is destroyed. One that is closing (its
    // button was pressed) stays until then, at the end of the frame, so that the key or touch that
    // closed it does not also reach a back handler in the same frame; it no longer takes keys.
    static void Push(const Behaviour* dialog);
    static void MarkClosing(const Behaviour* dialog);
    static void Remove(const Behaviour* dialog);
    // The newest dialog that is not closing.
    static bool IsTop(const Behaviour* dialog);
    // True while a dialog or a mask is on screen.
    static bool IsOpen() { return !open_.empty(); }
    static int openCount() { return static_cast<int>(open_.size()); }

    // For the newest dialog: true once per frame when `key` went down this frame; the key is then
    // spent for the other dialogs.
    [[nodiscard]] static bool TakeKey(KeyCode key);

private:
    struct Entry {
        const Behaviour* dialog;
        bool closing;
    };
    static inline std::vector<Entry> open_;
    static inline int keyTakenFrame_ = -1;  // forgotten when the last dialog goes
};

}  // namespace korvane
