#pragma once
#include "engine/render/SpriteRenderer.h"
#include "game/Engine.h"

namespace korvane {

// A glow that gathers on a point: it follows its target's position facing the camera, shrinks by
// `scaleCo` every frame and brightens from alpha 0.1 by 0.65 / `frame` a frame, and is gone once its
// alpha passes 0.75 (after about `frame` frames). The step editor pulses it on the note it stopped at.
class ECharge : public Behaviour {
public:
    static constexpr float startAlpha = 0.1f;
    static constexpr float endAlpha = 0.75f;

    Transform* target = nullptr;
    float scaleCo = 1;
    float alphaStep = 0;  // added to the alpha every frame

    static ECharge* Create(Transform* t, float size, int frame, float scaleCo);

    void Awake() override { sprite_ = GetComponent<SpriteRenderer>(); }
    void LateUpdate() override;

private:
    void Follow();

    SpriteRenderer* sprite_ = nullptr;
    float alpha_ = startAlpha;
};

}  // namespace korvane
