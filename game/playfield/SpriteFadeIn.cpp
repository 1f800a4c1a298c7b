/*
 * Ramps a sprite's alpha linearly with game time; without a sprite the component just disables
 * itself.
 */
#include "game/playfield/SpriteFadeIn.h"

#include <algorithm>

namespace korvane {

void SpriteFadeIn::Awake() {
    sprite_ = GetComponent<SpriteRenderer>();
    if (!sprite_) return;
    alpha_ = sprite_->color.a;
    sprite_->color.a = 0;
}

void SpriteFadeIn::LateUpdate() {
    if (!sprite_) {
        SetEnabled(false);
        return;
    }
    sec_ += Time::deltaTime();
    // A zero or negative `inSec` gives the full alpha on the first update, without a division.
    const float t = inSec > 0 ? std::clamp(sec_ / inSec, 0.0f, 1.0f) : 1.0f;
    sprite_->color.a = alpha_ * t;
    if (t >= 1) SetEnabled(false);
}

}  // namespace korvane
