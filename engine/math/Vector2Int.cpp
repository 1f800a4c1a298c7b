/*
 * Implements lengths, text output and the explicit float-to-grid conversions for integer vectors.
 */
#include "engine/math/Vector2Int.h"

namespace engine {

// The squares are summed as int before the cast, so that sum must fit in an int; (3, 4) gives 25,
// then 5.
float Vector2Int::magnitude() const { return Mathf::Sqrt(static_cast<float>(x * x + y * y)); }

std::string Vector2Int::ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

float Vector2Int::Distance(Vector2Int a, Vector2Int b) {
    const auto dx = static_cast<float>(a.x - b.x);
    const auto dy = static_cast<float>(a.y - b.y);
    return Mathf::Sqrt(dx * dx + dy * dy);
}

Vector2Int Vector2Int::FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
Vector2Int Vector2Int::CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
Vector2Int Vector2Int::RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

}  // namespace engine
