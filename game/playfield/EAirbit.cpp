/*
 * Keeps dust sprites cycling through the space around the camera base. Create sets the depth and
 * Setup picks the rest at random; LateUpdate fades the sprite, runs Setup again when it is nearly
 * transparent, and carries it forward once the camera base has passed it.
 */
#include "game/playfield/EAirbit.h"

#include "engine/core/Templates.h"
#include "game/playfield/CameraUtil.h"
#include "game/session/Game.h"
#include "game/session/PlayClock.h"
#include "game/sheet/Rand.h"

namespace korvane {

namespace {

bool VideoPaused() { return Game::I && Game::I->clock && Game::I->clock->IsVideoPaused(); }

}  // namespace

EAirbit* EAirbit::Create(float pz, Transform* parent) {
    auto* bit = Templates::Instantiate("EAirbit", parent)->GetComponent<EAirbit>();
    bit->transform()->SetLocalPosition({0, 0, pz});
    bit->Setup();
    // Setup has just counted itself, and the first one is not a renewal.
    bit->renewals = 0;
    return bit;
}

void EAirbit::Creates(int count, Transform* parent) {
    for (int k = 1; k <= count; ++k) Create(rangeMinZ + rangeZ / static_cast<float>(count) * k, parent);
}

void EAirbit::Setup() {
    // Starting from the current position keeps z, so a renewal changes only x and y.
    Vector3 p = transform()->localPosition();
    p.x = Rand::FS() * rangeX;
    p.y = Rand::FU() * rangeY;
    transform()->SetLocalPosition(p);
    Color c = warm;
    if (Rand::Bool(0.5f)) {
        c = cyan;
        fade = 1.0f / 60;
    } else {
        fade = Rand::F(1.0f / 90, 0.2f);
    }
    size = Rand::F(0.1f, 0.2f);
    if (sprite_) sprite_->color = c;
    transform()->SetLocalScale(Vector3::one * size);
    ++renewals;
}

void EAirbit::LateUpdate() {
    if (CameraUtil::main) transform()->SetRotation(CameraUtil::main->transform()->rotation());
    if (VideoPaused() || !sprite_) return;
    // At 1/60 a cyan speck falls from 1 to 0.03125 in about 58 frames at 60 fps.
    sprite_->color.a -= Time::deltaTime() * 60 * fade;
    if (sprite_->color.a <= renewAlpha) Setup();
    if (transform()->position().z < CameraUtil::p.z - 5) {
        Vector3 p = transform()->localPosition();
        p.z += rangeZ;
        transform()->SetLocalPosition(p);
    }
    transform()->SetLocalScale(Vector3::one * (size * sprite_->color.a));
}

}  // namespace korvane
