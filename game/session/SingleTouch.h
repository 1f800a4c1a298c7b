#pragma once
#include "engine/math/Vector2.h"
#include "game/Engine.h"

namespace korvane {

// The first touch of each frame as a simple snapshot.
class SingleTouch : public Behaviour {
public:
    static inline SingleTouch* I = nullptr;

    bool touch = false;  // a finger is down
    bool press = false;  // it touched down this frame
    Vector2 screenP;     // pixels
    Vector2 worldP;      // camera-relative world units

    static SingleTouch* Create();
    static Vector2 ScreenToWorld(Vector2 p);

    void Awake() override { I = this; }
    void Update() override;
    void OnDestroy() override;
};

}  // namespace korvane
