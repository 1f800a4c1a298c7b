#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "game/Engine.h"

namespace korvane {

// Hit areas for buttons drawn as sprites in the scene: each area has a priority, areas are tried in
// ascending priority (the most recently added first among equals), and the first area that contains
// a touch receives it. Positions are camera-relative world units (MultiTouch::ScreenToWorld).
class UITouch : public Behaviour {
public:
    // A higher state wins when two touches hit one area in the same frame.
    enum class State : int32_t { None = 0, Release = 1, Touch = 2, Press = 3 };

    struct TouchArea {
        Vector2 center;
        float w05 = 0;  // half width; the radius of a round area
        float h05 = 0;  // half height; 0 makes the area a circle
        int prio = 0;
        KeyCode keyCode = KeyCode::None;  // kept for the scene data; keys are not evaluated here
        State state = State::None;
        Vector2 touchP;  // where the winning touch is
        Vector2 touchV;  // how far it moved since the last frame

        bool EvaluateTouch(Vector2 p) const;
        bool Touch() const { return state >= State::Touch; }
        bool Press() const { return state == State::Press; }
        bool Release() const { return state == State::Release; }
    };

    static inline UITouch* I = nullptr;

    std::vector<std::shared_ptr<TouchArea>> areaList;  // ascending prio
    Vector2 mousePrevP;                                // kept for mouse input, which is not evaluated

    // The scene's instance: the existing one, or a new object "UITouch".
    static UITouch* Create();
    // A new area with half sizes w/2 and h/2, before the first area of the same or a higher priority.
    std::shared_ptr<TouchArea> AddTouchArea(Vector2 center, float w, float h, int prio);
    // Gives the touch to the first area that contains it; true if one did.
    bool EvaluateTouchAreas(Vector2 touchWP, Vector2 touchWV, State state);

    static State StateOf(TouchPhase phase);
    static Vector2 ScreenToWorld(Vector2 p);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace korvane
