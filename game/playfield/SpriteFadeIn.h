#pragma once
#include "engine/render/SpriteRenderer.h"
#include "game/Engine.h"

namespace korvane {

// Fades its sprite in from transparent to the alpha it was built with over `inSec`, then disables
// itself: the cells appear smoothly when a scene starts.
class SpriteFadeIn : public Behaviour {
public:
    float inSec = 0.5f;

    void Awake() override;
    void LateUpdate() override;

private:
    SpriteRenderer* sprite_ = nullptr;
    float alpha_ = 1;  // the remembered alpha
    float sec_ = 0;
};

}  // namespace korvane
