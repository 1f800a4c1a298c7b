/*
 * Creates dialogs under the scene's canvas and keeps one static list of those open, which decides
 * who may answer a key. A dialog is pushed, later marked as closing, then removed; while marked it
 * still counts as open but is passed over when the top is looked for.
 */
#include "game/services/DialogStack.h"

#include <algorithm>
#include <string>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Layouts.h"
#include "game/services/Util.h"

namespace korvane {

GameObject* DialogStack::Instantiate(std::string_view layoutName) {
    GameObject* canvas = GameObject::Find(canvasName);
    if (!canvas) {
        Util::LogError("no \"Canvas\" in this scene for the dialog " + std::string(layoutName));
        return nullptr;
    }
    GameObject* dialog = Layouts::Instantiate(layoutName, canvas->transform());
    dialog->transform()->SetAsLastSibling();
    return dialog;
}

void DialogStack::Push(const Behaviour* dialog) {
    // Pushing a dialog again moves it to the top and clears its closing mark.
    std::erase_if(open_, [dialog](const Entry& e) { return e.dialog == dialog; });
    open_.push_back({dialog, false});
}

void DialogStack::MarkClosing(const Behaviour* dialog) {
    for (Entry& e : open_)
        if (e.dialog == dialog) e.closing = true;
}

void DialogStack::Remove(const Behaviour* dialog) {
    std::erase_if(open_, [dialog](const Entry& e) { return e.dialog == dialog; });
    if (open_.empty()) keyTakenFrame_ = -1;
}

bool DialogStack::IsTop(const Behaviour* dialog) {
    // With A below a closing B, A is the top.
    for (auto e = open_.rbegin(); e != open_.rend(); ++e)
        if (!e->closing) return e->dialog == dialog;
    return false;
}

bool DialogStack::TakeKey(KeyCode key) {
    // One key per frame for all dialogs together: after Return is taken, Escape in the same frame
    // is refused too, while a dialog remains in the list.
    if (!Input::GetKeyDown(key) || keyTakenFrame_ == Time::frameCount()) return false;
    keyTakenFrame_ = Time::frameCount();
    return true;
}

}  // namespace korvane
