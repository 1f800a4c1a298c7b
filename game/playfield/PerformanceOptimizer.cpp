#include "game/playfield/PerformanceOptimizer.h"

namespace korvane {

void PerformanceOptimizer::Update() {
    // Real frame time: a paused play draws as slowly as a running one. A frame without time (the
    // first) says nothing about the rate.
    const float frameSec = Time::unscaledDeltaTime();
    if (frameSec <= 0) return;
    fps = fps * 0.9f + (1 / frameSec) * 0.1f;
    if (fps < minFPS) gameObject()->SetActive(false);
}

}  // namespace korvane
