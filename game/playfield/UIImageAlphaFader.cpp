/*
 * Steps an image's alpha towards the value it had on waking; the step is per frame, so 0 to 1 by
 * 0.025 takes about 40 frames whatever their length.
 */
#include "game/playfield/UIImageAlphaFader.h"

#include "engine/math/Mathf.h"
#include "engine/ui/Layouts.h"

namespace korvane {

void UIImageAlphaFader::Register() {
    Layouts::RegisterComponent<UIImageAlphaFader>("UIImageAlphaFader")
        .Configure([](UIImageAlphaFader& self, const nlohmann::json& j) {
            self.startAlpha = j.value("startAlpha", self.startAlpha);
            self.delta = j.value("delta", self.delta);
        });
}

void UIImageAlphaFader::Awake() {
    image_ = GetComponent<Image>();
    if (!image_) return;
    // Must be read before the next line overwrites it, as it is the fade's target.
    alpha_ = image_->color.a;
    image_->color.a = startAlpha;
}

void UIImageAlphaFader::Update() {
    if (image_) image_->color.a = Mathf::MoveTowards(image_->color.a, alpha_, delta);
}

}  // namespace korvane
