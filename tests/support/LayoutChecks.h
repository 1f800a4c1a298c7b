#pragma once
#include <string_view>

namespace korvane::test {

// Checks every drawn element under the active object `panelName` in a `width` x `height` window: it
// lies on the screen, and a label's text fits its box (a line wider than its box wraps, and the
// wrapped text fits the box's height, and none of its lines was dropped when it was last drawn).
void ExpectOnScreenAndFitting(std::string_view panelName, int width, int height);

}  // namespace korvane::test
