/*
 * Fits the camera's viewport to the allowed shapes, working it out from the window size on each
 * update.
 */
#include "game/playfield/AspectAdjuster.h"

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"

namespace korvane {

void AspectAdjuster::Update() {
    auto* camera = GetComponent<Camera>();
    if (!camera || Screen::height() <= 0) return;
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    if (aspect >= aspectWperH_Min && aspect <= aspectWperH_Max) {
        // A window resized back into the range gets the whole screen again.
        camera->rect = Rect(0, 0, 1, 1);
        return;
    }
    // With the default range, aspect 2 gives r = 0.5 and Rect(0.25, 0, 0.5, 1); aspect 0.25 gives
    // r = 2 and Rect(0, 0.25, 1, 0.5).
    const float r = Mathf::Clamp(aspect, aspectWperH_Min, aspectWperH_Max) / aspect;
    if (r < 1) camera->rect = Rect((1 - r) * 0.5f, 0, r, 1);
    else camera->rect = Rect(0, (1 - 1 / r) * 0.5f, 1, 1 / r);
}

}  // namespace korvane
