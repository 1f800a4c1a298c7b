/*
 * Lets a key stand in for a finger on a button. Each frame Update looks for a bound key going
 * down, casts a ray at the button's screen point and presses the button if it is the one hit. The
 * frame of the last press is shared by the binders, so one key press is spent once.
 */
#include "game/session/KeyBinder.h"

#include <stdexcept>
#include <string>

#include "engine/backends/headless/InputScript.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/services/DialogStack.h"

namespace korvane {

void KeyBinder::Register() {
    // Without this reset, a frame number left from an earlier run could match one of the new run
    // and swallow a press.
    pressedFrame_ = -1;  // each run (Runtime) counts its frames from 0
    Layouts::RegisterComponent<KeyBinder>("KeyBinder").Configure([](KeyBinder& self, const nlohmann::json& j) {
        auto keyNamed = [](const std::string& name) {
            const std::optional<KeyCode> key = InputScript::KeyFromName(name);
            if (!key) throw std::invalid_argument("KeyBinder: there is no key named \"" + name + "\"");
            return *key;
        };
        if (j.contains("key")) self._bindKey = keyNamed(j.at("key").get<std::string>());
        // These add to the bound key, so Escape still works unless "key" replaces it.
        for (const std::string& name : j.value("alsoKeys", std::vector<std::string>())) {
            self._alsoKeys.push_back(keyNamed(name));
        }
    });
}

bool KeyBinder::AnyKeyDown() const {
    if (Input::GetKeyDown(_bindKey)) return true;
    for (KeyCode key : _alsoKeys)
        if (Input::GetKeyDown(key)) return true;
    return false;
}

void KeyBinder::Awake() {
    // A target set beforehand is kept.
    if (!_targetButton) _targetButton = GetComponent<Button>();
}

Vector2 KeyBinder::ButtonScreenPoint() const {
    // The middle of the button's rectangle: its pivot may sit on an edge (a corner-anchored button),
    // where a pointer would just miss it.
    Vector3 world = _targetButton->transform()->position();
    if (auto* rect = _targetButton->gameObject()->transformAs<RectTransform>()) {
        Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // Corners 0 and 2 are diagonal: (0, 0) and (100, 40) give (50, 20).
        world = (corners[0] + corners[2]) * 0.5f;
    }
    const Canvas* canvas = Canvas::RootOf(_targetButton->transform());
    // On an overlay canvas world positions already are screen positions, so no camera is needed.
    if (!canvas || canvas->renderMode == RenderMode::ScreenSpaceOverlay) return {world.x, world.y};
    const Camera* camera = canvas->eventCamera();
    if (!camera) camera = Camera::main();
    return camera ? Vector2(camera->WorldToScreenPoint(world)) : Vector2(world.x, world.y);
}

void KeyBinder::Update() {
    if (!_targetButton || !AnyKeyDown() || !UiSystem::installed()) return;
    if (DialogStack::IsOpen()) return;  // the newest dialog has the keys
    if (pressedFrame_ == Time::frameCount()) return;
    hits_ = UiSystem::events().RaycastAll(ButtonScreenPoint());
    if (hits_.empty() || !hits_.front().gameObject) return;
    // The front hit may be a part of the button, such as its label, so the object that handles the
    // pointer is compared rather than the hit itself.
    GameObject* handler = EventSystem::HandlerObject<IPointerDownHandler>(hits_.front().gameObject);
    if (handler != _targetButton->gameObject()) return;
    // Noted before Press, so a binder reached during or after it in this frame already sees the
    // press as used.
    pressedFrame_ = Time::frameCount();
    _targetButton->Press();
}

}  // namespace korvane
