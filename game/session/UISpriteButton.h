#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Engine.h"
#include "game/session/UITouch.h"

namespace korvane {

// A button drawn as a sprite in the scene: it registers a hit area at its local position with the
// scene's UITouch and darkens its sprite while touched.
class UISpriteButton : public Behaviour {
public:
    std::shared_ptr<UITouch::TouchArea> area;
    float wide = 0;  // hit size; 0: the sprite's size plus 16 units
    float high = 0;
    int prio = 0;
    SpriteRenderer* spriteRenderer = nullptr;
    Color c0;  // normal: the sprite's colour when it woke
    Color c1;  // touched: c0's red, green and blue to the fourth power, opaque

    void Awake() override;
    // Painted in the late phase, after UITouch has framed this frame's touches.
    void LateUpdate() override;
};

}  // namespace korvane
