/*
 * Spawns a burst of chips and moves each one by simple per-frame physics. Create gives every chip
 * its own velocity, spin and size; LateUpdate applies them with drag and gravity, and the steady
 * shrinking decides how long the chip lives.
 */
#include "game/playfield/EffectChip.h"

#include <cmath>

#include "engine/core/Templates.h"
#include "game/sheet/Rand.h"

namespace korvane {

std::vector<EffectChip*> EffectChip::Create(Note::Type type, Vector3 p, Vector3 velosity, float range, float upRate,
                                            float size, int count) {
    std::vector<EffectChip*> chips;
    for (int i = 0; i < count; ++i) {
        const Vector3 dir = Rand::UV3();
        const float speed = Rand::F(0.5f, 1.8f) * range;
        // The absolute value turns downward directions up, so the random part never throws a chip
        // down.
        const Vector3 v = {1.1f * velosity.x + speed * dir.x, 1.1f * velosity.y + std::abs(dir.y * speed) * upRate,
                           1.1f * velosity.z + speed * dir.z};
        auto* chip = Templates::Instantiate("EffectChip")->GetComponent<EffectChip>();
        chip->type = type;
        chip->velocity = v;
        chip->spin = Rand::UV3() * 12.0f;
        chip->transform()->SetPosition(p + v * 2.0f);
        const float s = (1 + Rand::FS() * 0.33f) * size;
        chip->transform()->SetLocalScale({s, s, s});
        chips.push_back(chip);
    }
    return chips;
}

void EffectChip::LateUpdate() {
    transform()->SetPosition(transform()->position() + velocity);
    velocity.x *= 0.98f;
    velocity.z *= 0.98f;
    // Gravity and drag balance at -0.49, the fastest a chip can end up falling.
    velocity.y = (velocity.y - 0.01f) * 0.98f;
    transform()->Rotate(spin);
    Vector3 s = transform()->localScale();
    s.x -= 0.0125f;
    s.y -= 0.0125f;
    transform()->SetLocalScale(s);
    // x and y start equal and shrink alike, so testing x is enough; a size of 1 lasts about 76
    // frames.
    if (s.x <= 0.05f) Destroy(gameObject());
}

}  // namespace korvane
