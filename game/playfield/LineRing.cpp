/*
 * Computes evenly spaced points on a circle once, at start, and gives them to a line renderer,
 * which is added if the object has none.
 */
#include "game/playfield/LineRing.h"

#include <cmath>
#include <vector>

namespace korvane {

void LineRing::Start() {
    auto* line = GetComponent<LineRenderer>();
    if (!line) line = gameObject()->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    // The loop joins the last point to the first, so the first is not repeated: 60 segments step
    // by 6 degrees and end at 354.
    line->loop = true;
    line->SetWidth(m_lineWidth);
    std::vector<Vector3> points;
    // A negative count would become a huge size_t; it reserves nothing instead, and the loop below
    // adds no points.
    points.reserve(static_cast<size_t>(std::max(m_segments, 0)));
    for (int i = 0; i < m_segments; ++i) {
        const double a = 2 * 3.14159265358979 * i / m_segments;
        points.push_back({m_radius * static_cast<float>(std::cos(a)), m_radius * static_cast<float>(std::sin(a)), 0});
    }
    line->SetPositions(points);
}

}  // namespace korvane
