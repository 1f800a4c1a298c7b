#pragma once
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/Engine.h"

namespace korvane {

// Turns a hardware key (by default the back key, Escape) into a click on the button on the same
// object, but only when that button is what a finger would hit at its place: a panel covering the
// button swallows the key, and so does any open dialog (DialogStack). A layout may bind further keys
// to the same button, or another key in place of Escape, by their names:
//     { "type": "KeyBinder", "key": "Return", "alsoKeys": ["Space"] }
// One key press clicks one button: the button that a press opens or uncovers (the pause panel's
// continue under the pause button) does not take the same press in the same frame.
class KeyBinder : public Behaviour {
public:
    Button* _targetButton = nullptr;
    KeyCode _bindKey = KeyCode::Escape;
    std::vector<KeyCode> _alsoKeys;

    // The layout component; an unknown key name is a LayoutError.
    static void Register();
    void Awake() override;
    void Update() override;

private:
    bool AnyKeyDown() const;
    // The screen point of the bound button, through the camera its canvas is seen with.
    Vector2 ButtonScreenPoint() const;

    static inline std::vector<RaycastResult> hits_;  // shared by every binder
    static inline int pressedFrame_ = -1;            // the frame in which a binder last clicked
};

}  // namespace korvane
