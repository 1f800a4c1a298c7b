#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"

#include "engine/math/Vector2.h"
#include "engine/render/DrawList.h"
#include "tests/support/HeadlessApp.h"

namespace engine {
class GameObject;
}

namespace korvane::test {

// Drives a headless app the way a player would: presses user-interface elements by their names
// (a touch injected at the element's centre on screen, released a frame later), types into input
// fields, and runs frames until something holds. Elements are found among active objects; asking
// for one that does not exist fails the test with the name.
class TestDriver {
public:
    explicit TestDriver(HeadlessApp& app) : app_(app) {}

    static engine::GameObject* Find(std::string_view name);
    // The element's centre in screen pixels (bottom-left origin).
    static engine::Vector2 ScreenCenter(std::string_view name);

    // Touch down on the element, one frame, release, one frame.
    void Click(std::string_view name, int fingerId = 0);
    void Press(std::string_view name, int fingerId = 0);
    void Release(std::string_view name, int fingerId = 0);
    void TouchAt(engine::Vector2 screen, int fingerId = 0);
    // Focuses the field with a click, types `text` in one frame and, when `submit`, presses Return.
    void TypeInto(std::string_view name, const std::string& text, bool submit = true);
    void PressKey(engine::KeyCode key);

    void RunFrames(int count) { app_.RunFrames(count); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) { return app_.RunUntil(done, maxFrames); }
    // What the last frame would have drawn.
    static const engine::DrawList& drawList();

private:
    HeadlessApp& app_;
};

}  // namespace korvane::test
