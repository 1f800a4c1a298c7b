/*
 * Splits the time offset into four phases, each giving a height and a travel along z that the
 * second UpdateFallP turns into a position.
 */
#include "game/playfield/GMXNoteFall.h"

#include <cmath>

namespace korvane {

GMXNoteFall* GMXNoteFall::CreateFall(GMXNotes* gmxNotes, float sec, Vector2Int xy) {
    return Make<GMXNoteFall>("GMXNoteFall", gmxNotes, sec, xy, 1.0f);
}

void GMXNoteFall::UpdateFallP(float dt) {
    const float s = speed();
    if (dt < -0.5f) {
        UpdateFallP(dt, (dt + 0.5f) * (s * -0.5f));
    } else if (dt < -0.3f) {
        // Half a sine wave spans these 0.2 s: at dt = -0.4 the angle is 0.5 pi and the note is 0.5
        // up.
        UpdateFallP(
            dt, std::fabs(static_cast<float>(std::sin(static_cast<double>((dt + 0.5f) * Mathf::PI * 5.0f)))) * 0.5f);
    } else if (dt < 0) {
        UpdateFallP(dt, 0);
    } else {
        UpdateFallP(dt * 0.5f, 0);
    }
}

void GMXNoteFall::UpdateFallP(float d, float y) {
    const Vector3 cell = CellPosition();
    const Vector3 at(cell.x, cell.y + y, cell.z - speed() * d);
    transform()->SetPosition(at);
    PlaceShadowAndCellEffects(at);
}

}  // namespace korvane
