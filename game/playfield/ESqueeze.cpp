/*
 * Animates one streak in two phases that share the same easing. LateUpdate eases the scale toward
 * targetScale; when the period ends it swaps in a thin, tall target once, and the same easing then
 * closes the streak until it is removed.
 */
#include "game/playfield/ESqueeze.h"

#include "engine/core/Templates.h"
#include "game/playfield/CameraUtil.h"
#include "game/sheet/Rand.h"

namespace korvane {

ESqueeze* ESqueeze::Create(Vector3 p, Vector3 bv, Vector3 v, Vector3 s, Color c) {
    auto* squeeze = Templates::Instantiate("ESqueeze")->GetComponent<ESqueeze>();
    squeeze->bv = bv;
    squeeze->v = v;
    squeeze->targetScale = s;
    squeeze->transform()->SetPosition(p + bv + v * 2.0f);
    if (CameraUtil::main) squeeze->transform()->SetRotation(CameraUtil::main->transform()->rotation());
    squeeze->transform()->SetLocalScale({s.x * introSX, s.y * 0.1f, 0});
    if (squeeze->sprite_) squeeze->sprite_->color = c;
    squeeze->periodSec = 0.3f * (1 + Rand::FS() / 3);
    return squeeze;
}

void ESqueeze::LateUpdate() {
    if (CameraUtil::main) transform()->SetRotation(CameraUtil::main->transform()->rotation());
    transform()->SetPosition(transform()->position() + bv + v);
    // Slowing after the move makes v add up to about 4v of travel, while bv goes on undiminished.
    v *= 0.75f;
    ageSec += Time::deltaTime();
    // The flag keeps the height from being multiplied by outroSY again every frame.
    if (!squeezing && ageSec >= periodSec) {
        squeezing = true;
        targetScale.x = 0;
        targetScale.y *= outroSY;
        if (sprite_) sprite_->color.a = 0.25f;
    }
    Vector3 scale = transform()->localScale();
    scale.x += (targetScale.x - scale.x) * squeezeCo;
    scale.y += (targetScale.y - scale.y) * squeezeCo;
    scale.z = targetScale.z;
    transform()->SetLocalScale(scale);
    // Easing never quite reaches 0, hence the threshold: a width of 1 passes it in five frames.
    if (squeezing && scale.x < 0.08f) Destroy(gameObject());
}

}  // namespace korvane
