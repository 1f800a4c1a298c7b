/*
 * Turns element names into touches: a name is looked up, its centre on screen worked out, and a
 * touch queued on the backend, which the next frame then handles. Each press and release gets a
 * frame of its own, so the interface sees them as separate steps.
 */
#include "tests/support/TestDriver.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace korvane::test {

using namespace engine;

GameObject* TestDriver::Find(std::string_view name) {
    GameObject* go = GameObject::Find(name);
    if (!go) throw std::runtime_error("no active element named \"" + std::string(name) + "\"");
    return go;
}

Vector2 TestDriver::ScreenCenter(std::string_view name) {
    auto* rt = Find(name)->transformAs<RectTransform>();
    if (!rt) throw std::runtime_error("\"" + std::string(name) + "\" is not a user-interface element");
    // Brings positions up to date first, since changes after the last frame may not be laid out
    // yet.
    UiSystem::UpdateLayout();
    Vector2 corners[4];
    Canvas::ScreenCorners(*rt, corners);
    // Corners 0 and 2 are opposite, so (100, 200) and (300, 260) give (200, 230).
    return (corners[0] + corners[2]) * 0.5f;
}

void TestDriver::Press(std::string_view name, int fingerId) {
    app_.backend().Touch(fingerId, TouchPhase::Began, ScreenCenter(name));
    app_.RunFrames(1);
}

void TestDriver::Release(std::string_view name, int fingerId) {
    app_.backend().Touch(fingerId, TouchPhase::Ended, ScreenCenter(name));
    app_.RunFrames(1);
}

void TestDriver::Click(std::string_view name, int fingerId) {
    // Worked out once, so the release lands where the press did even if the press moves or hides
    // the element.
    const Vector2 p = ScreenCenter(name);
    app_.backend().Touch(fingerId, TouchPhase::Began, p);
    app_.RunFrames(1);
    app_.backend().Touch(fingerId, TouchPhase::Ended, p);
    app_.RunFrames(1);
}

void TestDriver::TouchAt(Vector2 screen, int fingerId) {
    app_.backend().Touch(fingerId, TouchPhase::Began, screen);
    app_.RunFrames(1);
    app_.backend().Touch(fingerId, TouchPhase::Ended, screen);
    app_.RunFrames(1);
}

void TestDriver::PressKey(KeyCode key) {
    app_.backend().Key(key, true);
    app_.RunFrames(1);
    app_.backend().Key(key, false);
    app_.RunFrames(1);
}

void TestDriver::TypeInto(std::string_view name, const std::string& text, bool submit) {
    Click(name);
    app_.backend().Text(text);
    app_.RunFrames(1);
    if (submit) PressKey(KeyCode::Return);
}

const DrawList& TestDriver::drawList() { return UiSystem::lastDrawList(); }

}  // namespace korvane::test
