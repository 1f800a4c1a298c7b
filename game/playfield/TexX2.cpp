/*
 * Spawns short-lived sparkles from a template and moves, slows and scales each one in LateUpdate
 * until its age ends it. Create counts a sparkle in and OnDestroy counts it out, so instances have
 * to come from Create for the cap to hold.
 */
#include "game/playfield/TexX2.h"

#include <cmath>

#include "engine/core/Templates.h"
#include "engine/ui/RectTransform.h"
#include "game/sheet/Rand.h"

namespace korvane {

TexX2* TexX2::Create(Vector2 p, Transform* parent, float unit) {
    if (counter >= maxCount) return nullptr;
    auto* tex = Templates::Instantiate("TexX2", parent)->GetComponent<TexX2>();
    ++counter;
    tex->unit = unit;
    tex->velocity = Rand::UV2() * speed;
    tex->SetPosition(p);
    tex->transform()->SetLocalScale(Vector3::one * tex->scale);
    return tex;
}

Vector2 TexX2::position() const {
    if (auto* rect = dynamic_cast<RectTransform*>(transform())) return rect->anchoredPosition();
    const Vector3 p = transform()->localPosition();
    return {p.x, p.y};
}

void TexX2::SetPosition(Vector2 p) {
    if (auto* rect = dynamic_cast<RectTransform*>(transform())) {
        rect->SetAnchoredPosition(p);
        return;
    }
    const Vector3 at = transform()->localPosition();
    transform()->SetLocalPosition({p.x, p.y, at.z});
}

void TexX2::LateUpdate() {
    const float dt = Time::deltaTime();
    ageSec += dt;
    if (ageSec >= lifeSec) {
        Destroy(gameObject());
        return;
    }
    SetPosition(position() + velocity * (dt * unit));
    // The decay is 0.94 per sixtieth of a second at any frame rate: a 1/30 s frame multiplies by
    // 0.94 squared, 0.8836.
    velocity = velocity * static_cast<float>(std::pow(0.94, static_cast<double>(dt) * 60));
    // The scale closes a share of the gap per frame, from 0.2 to 0.38 in the first; a frame
    // without time leaves it alone.
    if (dt > 0) scale += ((ageSec < growSec ? 2.0f : 0.1f) - scale) * (ageSec < growSec ? 0.1f : 0.2f);
    transform()->SetLocalScale(Vector3::one * scale);
}

}  // namespace korvane
