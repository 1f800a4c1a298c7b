/*
 * Makes a camera-facing sprite that tracks a transform while brightening and scaling by a constant
 * factor each frame, then destroys itself.
 */
#include "game/playfield/ECharge.h"

#include <algorithm>

#include "engine/core/Templates.h"
#include "game/playfield/CameraUtil.h"

namespace korvane {

ECharge* ECharge::Create(Transform* t, float size, int frame, float scaleCo) {
    auto* charge = Templates::Instantiate("ECharge")->GetComponent<ECharge>();
    charge->target = t;
    charge->scaleCo = scaleCo;
    // At least one frame, so that 0 does not divide by zero; 13 frames give a step of 0.05.
    charge->alphaStep = 0.65f / static_cast<float>(std::max(frame, 1));
    charge->transform()->SetLocalScale({size, size, size});
    if (charge->sprite_) charge->sprite_->color.a = startAlpha;
    // Places the glow now instead of leaving it at the template's position until LateUpdate.
    charge->Follow();
    return charge;
}

void ECharge::Follow() {
    if (target) transform()->SetPosition(target->position());
    if (CameraUtil::main) transform()->SetRotation(CameraUtil::main->transform()->rotation());
}

void ECharge::LateUpdate() {
    Follow();
    alpha_ += alphaStep;
    if (alpha_ > endAlpha) {
        Destroy(gameObject());
        return;
    }
    if (sprite_) sprite_->color.a = alpha_;
    transform()->SetLocalScale(transform()->localScale() * scaleCo);
}

}  // namespace korvane
