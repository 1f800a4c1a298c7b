/*
 * Sets the object's z once, at start, from the screen's width divided by its height.
 */
#include "game/playfield/GMXCameraAspectFitter.h"

#include "engine/app/Screen.h"

namespace korvane {

float GMXCameraAspectFitter::FittedZ(float aspect) const {
    // Aspects outside the range take the nearer end's depth.
    const float t = Mathf::Clamp((aspect - minRate) / 0.27631578f, 0.0f, 1.0f);
    return rate9_19Z + t * (rate3_4Z - rate9_19Z);
}

void GMXCameraAspectFitter::Start() {
    Vector3 p = transform()->position();
    p.z = FittedZ(static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()));
    transform()->SetPosition(p);
}

}  // namespace korvane
