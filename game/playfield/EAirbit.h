#pragma once
#include "engine/math/Color.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Engine.h"

namespace korvane {

// A floating dust particle of the play's space: it fades, and when nearly gone comes back elsewhere
// as a fresh cyan or warm speck; it stays within 30 units ahead of the camera base. Frozen while the
// video is paused.
class EAirbit : public Behaviour {
public:
    static constexpr float rangeX = 5;
    static constexpr float rangeY = 2;
    static constexpr float rangeMinZ = -5;
    static constexpr float rangeMaxZ = 25;
    static constexpr float rangeZ = 30;
    static constexpr float renewAlpha = 0.03125f;
    static constexpr Color cyan{0.2f, 0.9f, 1, 1};
    static constexpr Color warm{1, 0.95f, 0.8f, 1};

    float fade = 0;  // alpha lost per 60 fps frame
    float size = 0;
    int renewals = 0;  // re-setups after the first

    // A particle at depth `pz` (local to `parent`, or to the world without one).
    static EAirbit* Create(float pz, Transform* parent = nullptr);
    // `count` particles spread over the whole depth range.
    static void Creates(int count, Transform* parent = nullptr);

    Color color() const { return sprite_ ? sprite_->color : Color::clear; }
    void Setup();

    void Awake() override { sprite_ = GetComponent<SpriteRenderer>(); }
    void LateUpdate() override;

private:
    SpriteRenderer* sprite_ = nullptr;
};

}  // namespace korvane
