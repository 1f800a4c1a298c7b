#pragma once
#include "engine/render/LineRenderer.h"
#include "game/Engine.h"

namespace korvane {

// Draws a closed circle of `m_segments` points with its object's line renderer, in local space.
class LineRing : public Behaviour {
public:
    int m_segments = 60;
    float m_radius = 1;
    float m_lineWidth = 0.05f;

    void Start() override;
};

}  // namespace korvane
