/*
 * Implements the setters, hit tests and text form of a rectangle stored as one corner plus a size.
 * The opposite edges are derived from that pair, so moving the stored corner alone would drag them
 * along; the minimum-edge setters therefore recompute the size. Sizes may become negative, and
 * only the tests given allowInverse account for that.
 */
#include "engine/math/Rect.h"

#include "engine/math/FormatFixed.h"

namespace engine {

namespace {

// The same rectangle with non-negative width and height.
Rect OrderMinMax(Rect rect) {
    // The corner must absorb the width before the sign flips: x 5, width -3 becomes x 2, width 3.
    if (rect.width < 0.0f) {
        rect.x += rect.width;
        rect.width = -rect.width;
    }
    if (rect.height < 0.0f) {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}

}  // namespace

void Rect::SetXMin(float value) {
    // xMax() depends on x, so it is read first. With x 2 and width 3, a value of 4 leaves width 1.
    const float oldXMax = xMax();
    x = value;
    width = oldXMax - x;
}

void Rect::SetYMin(float value) {
    const float oldYMax = yMax();
    y = value;
    height = oldYMax - y;
}

void Rect::SetPosition(Vector2 value) {
    x = value.x;
    y = value.y;
}

void Rect::SetCenter(Vector2 value) {
    x = value.x - width / 2.0f;
    y = value.y - height / 2.0f;
}

void Rect::SetSize(Vector2 value) {
    width = value.x;
    height = value.y;
}

void Rect::SetMin(Vector2 value) {
    SetXMin(value.x);
    SetYMin(value.y);
}

void Rect::SetMax(Vector2 value) {
    SetXMax(value.x);
    SetYMax(value.y);
}

bool Rect::Contains(Vector2 point) const {
    // A zero or negative size contains no point.
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Contains(Vector2 point, bool allowInverse) const {
    if (!allowInverse) return Contains(point);
    // The stored edge stays inclusive: x 5, width -3 accepts 2 < point.x <= 5.
    const bool inX = (width < 0.0f && point.x <= xMin() && point.x > xMax()) ||
                     (width >= 0.0f && point.x >= xMin() && point.x < xMax());
    const bool inY = (height < 0.0f && point.y <= yMin() && point.y > yMax()) ||
                     (height >= 0.0f && point.y >= yMin() && point.y < yMax());
    return inX && inY;
}

bool Rect::Overlaps(Rect other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
}

bool Rect::Overlaps(Rect other, bool allowInverse) const {
    if (!allowInverse) return Overlaps(other);
    return OrderMinMax(*this).Overlaps(OrderMinMax(other));
}

std::string Rect::ToString() const {
    return "(x:" + FormatFixed(x, 2) + ", y:" + FormatFixed(y, 2) + ", width:" + FormatFixed(width, 2) +
           ", height:" + FormatFixed(height, 2) + ")";
}

}  // namespace engine
