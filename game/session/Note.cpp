/*
 * Tells whether a note lies near the centre of metaRange: 0.15 to 0.85 of it in x, 0.2 to 0.8 in
 * y.
 */
#include "game/session/Note.h"

#include <cmath>

namespace korvane {

bool Note::IsXInMiddle() const { return std::fabs(static_cast<float>(x) / metaRange - 0.5f) <= 0.35f; }

bool Note::IsYInMiddle() const { return std::fabs(static_cast<float>(y) / metaRange - 0.5f) <= 0.3f; }

}  // namespace korvane
