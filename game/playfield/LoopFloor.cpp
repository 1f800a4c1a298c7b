/*
 * Snaps the object's x and z to multiples of a tile size near the camera base, leaving y alone.
 */
#include "game/playfield/LoopFloor.h"

#include <cmath>

#include "game/playfield/CameraUtil.h"

namespace korvane {

void LoopFloor::Start() {
    // Update() divides by this.
    if (oneSize <= 0) oneSize = 10;
}

void LoopFloor::Update() {
    Vector3 p = transform()->position();
    // Truncation goes toward zero: with a size of 10, 27 gives 20 and -27 gives -20.
    p.x = oneSize * std::trunc(CameraUtil::p.x / oneSize);
    p.z = oneSize * std::trunc(CameraUtil::p.z / oneSize);
    transform()->SetPosition(p);
}

}  // namespace korvane
