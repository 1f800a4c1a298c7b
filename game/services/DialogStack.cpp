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
    Remove(dialog);
    open_.push_back(dialog);
}

void DialogStack::Remove(const Behaviour* dialog) { std::erase(open_, dialog); }

bool DialogStack::IsOpen() { return !open_.empty() || keyTakenFrame_ == Time::frameCount(); }

bool DialogStack::TakeKey(KeyCode key) {
    if (!Input::GetKeyDown(key) || keyTakenFrame_ == Time::frameCount()) return false;
    keyTakenFrame_ = Time::frameCount();
    return true;
}

}  // namespace korvane
