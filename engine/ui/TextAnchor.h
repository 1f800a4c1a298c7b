#pragma once

namespace engine {

// Where text (or a layout group's children) sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
// 0 top, 0.5 middle, 1 bottom (rows run downward, as text lines do).
inline float VerticalFraction(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

}  // namespace engine
