#include "game/playfield/KeyboardTouches.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/playfield/GMXNotes.h"
#include "game/session/GameBehaviour.h"
#include "game/session/MultiTouch.h"

namespace korvane {

std::optional<int> KeyboardTouches::CellOfKey(KeyCode key) {
    static constexpr KeyCode rows[3][4] = {
        {KeyCode::Z, KeyCode::X, KeyCode::C, KeyCode::V},
        {KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::F},
        {KeyCode::Q, KeyCode::W, KeyCode::E, KeyCode::R},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            if (rows[y][x] == key) return GMXNotes::GetGridIndex(x, y);
    return std::nullopt;
}

bool KeyboardTouches::IsTouchKey(KeyCode key) {
    // Ctrl+Q and other shortcuts are the window's, not taps.
    if (Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl)) return false;
    switch (key) {
        case KeyCode::Escape:  // the back key
        case KeyCode::LeftShift:
        case KeyCode::RightShift:
        case KeyCode::LeftControl:
        case KeyCode::RightControl:
        case KeyCode::LeftAlt:
        case KeyCode::RightAlt:
        case KeyCode::F11:  // fullscreen, should a backend pass it on
            return false;
        case KeyCode::Return:  // Alt+Enter is fullscreen too
            return !Input::GetKey(KeyCode::LeftAlt) && !Input::GetKey(KeyCode::RightAlt);
        default: return true;
    }
}

void KeyboardTouches::Awake() {
    // The user interface reads the touches in the same phase, in a hook registered when the engine started.
    hook_ = Runtime::I().AddHook(FramePhase::UiEvents, [this] { AddKeyTouches(); });
}

void KeyboardTouches::OnDestroy() {
    if (hook_ && Runtime::Current()) Runtime::Current()->RemoveHook(hook_);
    hook_ = 0;
}

Vector2 KeyboardTouches::TouchPoint(KeyCode key) const {
    if (gmxNotes && gmxNotes->directTap() && !gmxNotes->noteObjects.empty()) {
        if (std::optional<int> cell = CellOfKey(key))
            return MultiTouch::WorldToScreen(gmxNotes->GMXGrid(*cell)->position());
    }
    return {Screen::width() * 0.5f, Screen::height() * 0.5f};
}

int KeyboardTouches::FreeFingerId() const {
    int id = firstFingerId;
    while (std::any_of(held_.begin(), held_.end(), [id](const HeldKey& h) { return h.fingerId == id; })) ++id;
    return id;
}

// Between the cells of the two cell keys pressed last and still held: held points every
// `bridgeStep` world units, which never press anything (they never begin).
void KeyboardTouches::AddBridgeTouches(std::vector<Touch>& touches) const {
    if (!gmxNotes || !gmxNotes->directTap() || gmxNotes->noteObjects.empty()) return;
    std::vector<int> cells;
    for (const HeldKey& h : held_)
        if (!h.ended)
            if (std::optional<int> cell = CellOfKey(h.key)) cells.push_back(*cell);
    if (cells.size() < 2) return;
    const Vector3 from = gmxNotes->GMXGrid(cells[cells.size() - 2])->position();
    const Vector3 to = gmxNotes->GMXGrid(cells.back())->position();
    const int steps = static_cast<int>(std::ceil(Vector3::Distance(from, to) / bridgeStep));
    for (int i = 1; i < steps; ++i) {
        Touch t;
        t.fingerId = firstBridgeId + i;
        t.phase = TouchPhase::Stationary;
        t.position =
            MultiTouch::WorldToScreen(Vector3::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        touches.push_back(t);
    }
}

void KeyboardTouches::AddKeyTouches() {
    if (!isActiveAndEnabled()) return;
    // A touch reported as ended is gone the frame after.
    std::erase_if(held_, [](const HeldKey& h) { return h.ended; });
    std::vector<Touch> touches(Input::touches().begin(), Input::touches().end());
    for (HeldKey& h : held_) {
        Touch t;
        t.fingerId = h.fingerId;
        // A held cell key stays on its cell while the grid or the camera moves, so it can follow a
        // trace's path through its cell.
        const Vector2 at = TouchPoint(h.key);
        t.deltaPosition = at - h.position;
        t.position = h.position = at;
        h.ended = !Input::GetKey(h.key);
        t.phase = h.ended                            ? TouchPhase::Ended
                  : t.deltaPosition == Vector2::zero ? TouchPhase::Stationary
                                                     : TouchPhase::Moved;
        touches.push_back(t);
    }
    AddBridgeTouches(touches);
    if (!GameBehaviour::pause()) {
        for (KeyCode key : Input::keysDownThisFrame()) {
            if (!IsTouchKey(key)) continue;
            HeldKey h{key, FreeFingerId(), TouchPoint(key), false};
            Touch t;
            t.fingerId = h.fingerId;
            t.position = h.position;
            t.phase = TouchPhase::Began;
            touches.push_back(t);
            held_.push_back(h);
        }
    }
    Input::SetTouches(std::move(touches));
}

}  // namespace korvane
