#pragma once

#include <string>

#include "engine/math/Vector2.h"

namespace engine {

// An axis-aligned rectangle: position (x, y) of the minimum corner and a size that may be
// negative. Edge setters move one edge and keep the opposite one where it was.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;

    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Moves the left edge; the right edge stays.
    void SetXMin(float value);
    // Moves the bottom edge; the top edge stays.
    void SetYMin(float value);
    // Moves the right edge; the left edge stays.
    void SetXMax(float value) { width = value - x; }
    // Moves the top edge; the bottom edge stays.
    void SetYMax(float value) { height = value - y; }
    // Moves the rectangle, keeping its size.
    void SetPosition(Vector2 value);
    void SetCenter(Vector2 value);
    // Keeps the minimum corner.
    void SetSize(Vector2 value);
    // Moves the minimum corner; the maximum corner stays.
    void SetMin(Vector2 value);
    // Moves the maximum corner; the minimum corner stays.
    void SetMax(Vector2 value);

    // Half-open: the minimum edges are inside, the maximum edges are not.
    bool Contains(Vector2 point) const;
    // With allowInverse, a negative width or height also counts (edges then swap roles).
    bool Contains(Vector2 point, bool allowInverse) const;
    // True when the interiors intersect; touching edges do not overlap.
    bool Overlaps(Rect other) const;
    bool Overlaps(Rect other, bool allowInverse) const;

    // "(x:x.xx, y:y.yy, width:w.ww, height:h.hh)", invariant culture.
    std::string ToString() const;

    friend constexpr bool operator==(Rect a, Rect b) = default;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
