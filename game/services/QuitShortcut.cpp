#include "game/services/QuitShortcut.h"

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"

namespace korvane {

void QuitShortcut::Ensure() {
    if (!I) GameObject::Create("QuitShortcut")->AddComponent<QuitShortcut>();
}

bool QuitShortcut::Pressed() {
    return Input::GetKeyDown(KeyCode::Q) &&
           (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl));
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
