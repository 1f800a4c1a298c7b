#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/ClickTrack.h"
#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace korvane {

class BackgroundColors;
class HitErrorMeter;

// The timing calibration (layout "OffsetCalibration"): a click every 0.5 s through the game's mixer,
// 4 to count in and 32 to tap along with (a key, the mouse or a touch). Each tap's offset is its time,
// counted from the middle of its frame, less the heard time of the nearest click (the mixer's block
// timing), taken within 250 ms and drawn on the hit-error meter. At the end: the median and the
// adjustment that cancels it, clamp(-round(60 x median), -15, 15) frames, with Apply, Retry and Back
// (also the back key, Escape).
class OffsetCalibration : public LayoutBehaviour {
public:
    enum class State { CountIn, Measuring, Done };

    static constexpr double intervalSec = 0.5;
    static constexpr int countIn = 4;
    static constexpr int measured = 32;
    static constexpr double windowSec = 0.25;
    static constexpr double leadSec = 1.0;  // from the start to the first click

    static inline OffsetCalibration* I = nullptr;
    // Where Back leads (the scene that opened the calibration); none: the application quits.
    static inline std::function<void()> onBack;

    Text* textCount = nullptr;
    Text* textGuide = nullptr;
    Text* textCalibrationResult = nullptr;
    Button* btnApply = nullptr;
    Button* btnRetry = nullptr;
    HitErrorMeter* meter = nullptr;
    BackgroundColors* background = nullptr;  // set by the scene; may be null
    Transform* ring = nullptr;               // pulses on every click; set by the scene, may be null

    State state = State::CountIn;
    std::vector<float> offsetsSec;  // one per measured click at most, in the order of the taps
    std::optional<double> medianMs;
    std::optional<int> proposal;

    static void Register();

    const engine::ClickTrack* track() const { return track_.get(); }
    // Starts a new round.
    void Begin();
    void OnApply();
    void OnRetry();
    void OnBack();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Press {
        double sec;  // on the mixer's clock
    };
    bool PressedThisFrame() const;
    void Resolve(const std::vector<double>& heard);
    void Finish();
    void ShowButtons(bool done);

    std::unique_ptr<engine::ClickTrack> track_;
    std::vector<Press> pending_;
    std::vector<bool> used_;  // by click
    size_t heardCount_ = 0;
    float ringPulse_ = 0;
};

}  // namespace korvane
