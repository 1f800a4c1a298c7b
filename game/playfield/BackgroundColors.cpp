/*
 * Fades a material's colour towards a chosen entry of a colour list: ChangeColor sets the target
 * and the time, which Update then uses up.
 */
#include "game/playfield/BackgroundColors.h"

#include "engine/math/Mathf.h"
#include "engine/render/Material.h"

namespace korvane {

void BackgroundColors::ChangeColor(int index) {
    if (colors.empty()) return;
    const int count = static_cast<int>(colors.size());
    // The second modulo brings negative indexes into range: with 5 colours, -1 becomes 4.
    const int selected = ((index % count) + count) % count;
    if (selected == targetColorIndex) return;
    targetColorIndex = selected;
    changeTimeLeft = changeSec;
}

Color BackgroundColors::color() const {
    return renderer_ && renderer_->material ? renderer_->material->color : Color::clear;
}

void BackgroundColors::Start() {
    renderer_ = GetComponent<Renderer>();
    ChangeColor(0);
}

void BackgroundColors::Update() {
    if (changeTimeLeft <= 0 || !renderer_ || !renderer_->material || targetColorIndex < 0) return;
    const float dt = Time::deltaTime();
    const Color target = colors[static_cast<size_t>(targetColorIndex)];
    Color& c = renderer_->material->color;
    // With 2 s left, steps of 0.5 s take 1/4, 1/3, 1/2 and then all of the remaining difference;
    // the clamp keeps a long frame from overshooting.
    const float share = Mathf::Clamp(dt / changeTimeLeft, 0, 1);
    c = c + (target - c) * share;
    changeTimeLeft -= dt;
}

}  // namespace korvane
