#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Engine.h"

namespace korvane {

// A short flash facing the camera: it grows by `sizeMulti` and loses a quarter of its alpha every
// frame, and is gone after `frame` frames.
class EFlash : public Behaviour {
public:
    int frame = 2;
    float sizeMulti = 1.25f;

    static EFlash* Create(Vector3 p, float size);
    static EFlash* Create(Vector3 p, float size, float sizeMulti, int frame, Color color);

    void Awake() override { sprite_ = GetComponent<SpriteRenderer>(); }
    void LateUpdate() override;

private:
    SpriteRenderer* sprite_ = nullptr;
};

}  // namespace korvane
