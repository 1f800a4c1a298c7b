#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Engine.h"

namespace korvane {

// A streak of a hit burst: it shoots off with velocity v (slowing by a quarter every frame) while
// its scale eases from a wide, flat start toward `s`; after its period it squeezes to nothing
// sideways and stretches, fading to a quarter, and is removed once thin.
class ESqueeze : public Behaviour {
public:
    static constexpr float introSX = 6;
    static constexpr float outroSY = 6;
    static constexpr float squeezeCo = 0.4f;

    Vector3 bv;  // drift added every frame
    Vector3 v;   // velocity, world units per frame
    Vector3 targetScale;
    float periodSec = 0.3f;
    float ageSec = 0;
    bool squeezing = false;

    static ESqueeze* Create(Vector3 p, Vector3 bv, Vector3 v, Vector3 s, Color c);

    void Awake() override { sprite_ = GetComponent<SpriteRenderer>(); }
    void LateUpdate() override;

private:
    SpriteRenderer* sprite_ = nullptr;
};

}  // namespace korvane
