#pragma once
#include <vector>

#include "engine/math/Vector3.h"
#include "game/Engine.h"
#include "game/sheet/Note.h"

namespace korvane {

// Spinning chips thrown out of a point, falling and shrinking until they vanish.
class EffectChip : public Behaviour {
public:
    Note::Type type = Note::Type::Tap;
    Vector3 velocity;  // world units per frame
    Vector3 spin;      // degrees per frame

    // `count` chips from p: each flies off at velosity x 1.1 plus a random direction times a random
    // 0.5 to 1.8 times `range` (upward at `upRate` of its vertical share), `size` varied by a third.
    static std::vector<EffectChip*> Create(Note::Type type, Vector3 p, Vector3 velosity, float range, float upRate,
                                           float size, int count);

    void LateUpdate() override;
};

}  // namespace korvane
