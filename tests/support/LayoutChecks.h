#pragma once
#include <string_view>

namespace korvane::test {

// Checks every drawn element under the active object `panelName` in a `width` x `height` window: it
// lies on the screen, and a label's text fits its box (a line wider than its box wraps, and the
// wrapped text fits the box's height).
void ExpectOnScreenAndFitting(std::string_view panelName, int width, int height);

}  // namespace korvane::test
