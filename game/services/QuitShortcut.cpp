#include "game/services/QuitShortcut.h"

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"

namespace korvane {

void QuitShortcut::Ensure() {
    if (!I) GameObject::Create("QuitShortcut")->AddComponent<QuitShortcut>();
}

bool QuitShortcut::Pressed() {
    if (!Input::GetKeyDown(KeyCode::Q)) return false;
    // A quick press can bring Control down and up again within one frame: it was held then too.
    for (KeyCode control : {KeyCode::LeftControl, KeyCode::RightControl})
        if (Input::GetKey(control) || Input::GetKeyDown(control) || Input::GetKeyUp(control)) return true;
    return false;
}

void QuitShortcut::Awake() {
    I = this;
    SceneManager::DontDestroyOnLoad(gameObject());
}

void QuitShortcut::OnDestroy() {
    if (I == this) I = nullptr;
}

void QuitShortcut::Update() {
    if (!Pressed()) return;
    if (std::function<void()> asking = ask) asking();
    else Application::Quit();
}

}  // namespace korvane
