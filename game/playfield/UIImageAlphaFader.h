#pragma once
#include "engine/ui/Image.h"
#include "game/Engine.h"

namespace korvane {

// Brings its image's alpha from `startAlpha` back to the alpha it was built with, by at most `delta`
// per frame: a panel's backdrop dims the screen gradually instead of at once.
class UIImageAlphaFader : public Behaviour {
public:
    float startAlpha = 0;
    float delta = 0.025f;

    static void Register();  // layout component "UIImageAlphaFader" ({startAlpha, delta})

    void Awake() override;
    void Update() override;

private:
    Image* image_ = nullptr;
    float alpha_ = 1;  // the remembered alpha
};

}  // namespace korvane
