#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameStats.h"

namespace engine {

class Text;

// The frame-statistics overlay: frames per second, the median and 99th percentile of the frame
// time over the last seconds, and main-thread CPU time per frame, in a corner over everything else
// (a canvas above every other). It takes no pointer events and outlives scene loads. F3 in a window
// shows and hides it (the backend keeps that key from the game).
class FrameStatsOverlay : public Behaviour {
public:
    static constexpr int sortingOrder = 1 << 20;  // above every canvas the game makes
    static constexpr double windowSec = 5;        // the statistics' window
    static constexpr float refreshSec = 0.25f;    // the text changes at most this often: it stays readable

    // Shows the overlay when hidden and hides it when shown; true when it is shown now.
    static bool Toggle();
    static bool shown() { return instance_ != nullptr; }
    // The overlay's lines for `summary`, for example "60.0 fps\nframe 16.7 ms, p99 18.2 ms\ncpu 2.1 ms".
    static std::string Describe(const FrameStats::Summary& summary);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline FrameStatsOverlay* instance_ = nullptr;
    Text* text_ = nullptr;
    float shownAt_ = -1;
};

}  // namespace engine
