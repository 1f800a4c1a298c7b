/*
 * Gives a scene sprite a touch area and recolours it by that area's state. Awake sets up the
 * colours and area that LateUpdate needs.
 */
#include "game/session/UISpriteButton.h"

namespace korvane {

namespace {

float Pow4(float v) { return (v * v) * (v * v); }

}  // namespace

void UISpriteButton::Awake() {
    if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
    if (spriteRenderer) {
        c0 = spriteRenderer->color;
        // A channel of 0.5 becomes 0.0625, but 0 and 1 stay as they are, so a pure white sprite
        // does not darken.
        c1 = Color(Pow4(c0.r), Pow4(c0.g), Pow4(c0.b), 1);
    }
    Vector2 size;
    if (spriteRenderer && spriteRenderer->sprite) {
        const Vector3 scale = transform()->lossyScale();
        size = spriteRenderer->sprite->worldSize();
        size = {size.x * scale.x, size.y * scale.y};
    }
    // A width set beforehand is kept. Otherwise a sprite 100 units wide at scale 0.5 gets 50 + 16
    // = 66.
    if (wide == 0) wide = size.x + 16;
    if (high == 0) high = size.y + 16;
    const Vector3 at = transform()->localPosition();
    area = UITouch::Create()->AddTouchArea({at.x, at.y}, wide, high, prio);
}

void UISpriteButton::LateUpdate() {
    if (!spriteRenderer || !area) return;
    spriteRenderer->color = area->state < UITouch::State::Touch ? c0 : c1;
}

}  // namespace korvane
