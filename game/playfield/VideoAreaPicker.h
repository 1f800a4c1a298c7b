#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "game/sheet/VideoRect.h"

namespace korvane {

// Picks the video-area data coordinates (0 to 999 on each axis of a VideoRect, as Note keeps them)
// under a screen or world point, through the main camera: the way back from Note::GetWorldP2.
class VideoAreaPicker {
public:
    // A screen point to data coordinates through the main camera, each kept within Note::edge to
    // Note::metaRange - Note::edge (40 to 959) and truncated. A point whose ray misses the
    // rectangle's plane gives (40, 40).
    static engine::Vector2Int GetDataI2byScreenP(engine::Vector2 screenP2, const VideoRect& videoRect);
    // A world point to the screen through the main camera, then as GetDataI2byScreenP.
    static engine::Vector2Int GetDataI2byWorldP(engine::Vector2 wp2, const VideoRect& videoRect);
};

}  // namespace korvane
