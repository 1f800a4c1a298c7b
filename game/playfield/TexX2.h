#pragma once
#include "engine/math/Vector2.h"
#include "game/Engine.h"

namespace korvane {

// A sparkle that flies off in a random direction at 25 units per second, slowing down, swells to twice
// its size for 0.8 s, then shrinks and is gone after 1.2 s. At most 200 live at once. Works in its
// parent's plane: a user-interface element moves its anchored position, anything else its local
// position; `unit` is the length of one unit there.
class TexX2 : public Behaviour {
public:
    static constexpr int maxCount = 200;
    static constexpr float speed = 25;
    static constexpr float growSec = 0.8f;
    static constexpr float lifeSec = 1.2f;
    static inline int counter = 0;

    Vector2 velocity;
    float unit = 1;
    float scale = 0.2f;
    float ageSec = 0;

    // Null when 200 are alive already.
    static TexX2* Create(Vector2 p, Transform* parent = nullptr, float unit = 1);

    Vector2 position() const;

    void LateUpdate() override;
    void OnDestroy() override { --counter; }

private:
    void SetPosition(Vector2 p);
};

}  // namespace korvane
