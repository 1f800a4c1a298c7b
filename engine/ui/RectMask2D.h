#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// Clips everything under its element to the element's rectangle (as it appears on screen), for
// drawing and for pointer events alike. Scroll views put one on their viewport.
class RectMask2D : public Behaviour {};

}  // namespace engine
