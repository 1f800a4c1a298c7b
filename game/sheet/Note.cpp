/*
 * Maps data coordinates to world points through the video rectangle's transform, which must be
 * set, and tests for the middle band.
 */
#include "game/sheet/Note.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace korvane {

using engine::Vector2;
using engine::Vector3;

Vector2 Note::GetWorldP2(engine::Vector2Int i2, const VideoRect& videoRect) {
    const Vector3 local(static_cast<float>(i2.x) / metaRange * videoRect.width,
                        static_cast<float>(i2.y) / metaRange * videoRect.height, 0);
    const Vector3 world = videoRect.transform->TransformPoint(local);
    return {world.x, world.y};
}

// Within 0.35 of the centre means x from 150 to 849; the y test below gives 200 to 799.
bool Note::IsXInMiddle() const { return std::fabs(static_cast<float>(x) / metaRange - 0.5f) <= 0.35f; }

bool Note::IsYInMiddle() const { return std::fabs(static_cast<float>(y) / metaRange - 0.5f) <= 0.3f; }

}  // namespace korvane
