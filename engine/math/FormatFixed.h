#pragma once

#include <string>

namespace engine {

// The C# "F<decimals>" format of a float in the invariant culture, as Mono prints it: the value is
// first rounded half-up to 7 significant digits, then half-up (away from zero) to `decimals`
// places. A result that rounds to zero has no minus sign. FormatFixed(1.005f, 2) == "1.01".
std::string FormatFixed(float value, int decimals);

}  // namespace engine
