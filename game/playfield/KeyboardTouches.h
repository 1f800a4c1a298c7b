#pragma once
#include <optional>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "game/Engine.h"

namespace korvane {

class GMXNotes;

// Plays with the keyboard on the desktop: every key but the back key (Escape) is a finger that
// touches the screen while the key is held, in the middle of the screen (a touch anywhere); in
// direct-tap mode the twelve keys Q W E R, A S D F and Z X C V touch the cells of the top, middle
// and bottom rows where they are on the screen, and a held one moves with its cell. A trace is
// followed by holding the key of each cell it passes, pressing the next before letting go of the
// last: while two cell keys are held, the way between their cells is held too (a finger sliding
// from one to the other), so a path between cells far apart stays under the keys. The touches are
// added to the frame's touches after the user interface has read them, so keys never press
// buttons, and only while the game is not paused. Modifier keys, F11 and Alt+Enter (the window's
// fullscreen keys) never touch.
class KeyboardTouches : public Behaviour {
public:
    static constexpr int firstFingerId = 1000;  // above any real finger id
    static constexpr int firstBridgeId = 2000;  // the held way between two cell keys
    static constexpr float bridgeStep = 2.0f;   // world units between its points, under a hold's reach

    GMXNotes* gmxNotes = nullptr;  // the cells of direct-tap mode

    // The grid index a key presses in direct-tap mode: Q W E R row 2, A S D F row 1, Z X C V row 0.
    static std::optional<int> CellOfKey(KeyCode key);
    // Whether pressing the key, with the keys held now, is a touch.
    static bool IsTouchKey(KeyCode key);

    void Awake() override;
    void OnDestroy() override;

private:
    struct HeldKey {
        KeyCode key;
        int fingerId;
        Vector2 position;
        bool ended;
    };

    void AddKeyTouches();
    void AddBridgeTouches(std::vector<Touch>& touches) const;
    Vector2 TouchPoint(KeyCode key) const;
    int FreeFingerId() const;

    std::vector<HeldKey> held_;
    int hook_ = 0;
};

}  // namespace korvane
