/*
 * Spawns a sprite that swells and fades for a set number of frames, then destroys itself. The
 * longer Create builds on the shorter one and overrides the header's default growth and duration.
 */
#include "game/playfield/EFlash.h"

#include "engine/core/Templates.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/ExRand.h"

namespace korvane {

namespace {

void FaceCamera(Transform* t) {
    if (CameraUtil::main) t->SetRotation(CameraUtil::main->transform()->rotation());
}

}  // namespace

EFlash* EFlash::Create(Vector3 p, float size) {
    auto* flash = Templates::Instantiate("EFlash")->GetComponent<EFlash>();
    flash->transform()->SetPosition(p);
    FaceCamera(flash->transform());
    const float s = size * ExRand::F(0.9f, 1.1f);
    flash->transform()->SetLocalScale({s, s, s});
    return flash;
}

EFlash* EFlash::Create(Vector3 p, float size, float sizeMulti, int frame, Color color) {
    EFlash* flash = Create(p, size);
    flash->sizeMulti = sizeMulti;
    flash->frame = frame;
    // A colour with zero alpha means none was given, and the template's own stays.
    if (color.a > 0 && flash->sprite_) flash->sprite_->color = color;
    return flash;
}

void EFlash::LateUpdate() {
    FaceCamera(transform());
    // Counted down before the test: with frame = 2 the flash is updated twice and destroyed on the
    // third call.
    if (--frame < 0) {
        Destroy(gameObject());
        return;
    }
    if (sprite_) sprite_->color.a *= 0.75f;
    transform()->SetLocalScale(transform()->localScale() * sizeMulti);
}

}  // namespace korvane
