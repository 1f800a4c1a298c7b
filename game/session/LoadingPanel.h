#pragma once
#include <functional>
#include <string>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace korvane {

// The panel shown while the video prepares (layout "LoadingPanel"): the progress in percent and a
// bar, a cancel button, and the play buttons at normal and half speed, hidden until the video is
// ready. While the panel exists the play counts as loading.
class LoadingPanel : public LayoutBehaviour {
public:
    static inline LoadingPanel* I = nullptr;

    Text* textPercentage = nullptr;
    Slider* slider = nullptr;
    Button* btnCancel = nullptr;
    Button* btnPlay = nullptr;
    Button* btnPlay05 = nullptr;     // optional
    Text* textFailure = nullptr;     // optional: why the video did not prepare, under the percentage
    Text* textCannotPlay = nullptr;  // optional: the video cannot be played at all
    std::function<void()> actionOnCancel;
    std::function<void(float)> actionOnPlay;

    static void Register();

    void Initialize(std::function<void()> onCancel);
    // Bar = ratio; label = whole part of (ratio * 100 + 0.5) and "%" (0.994 shows 99%, 0.995 100%).
    void SetRatio(float value01);
    float GetRatio() const;
    void ShowPlayButton(std::function<void(float)> onPlay);
    // The reason the latest attempt to prepare failed; `final` when the video cannot be played at
    // all (a file that cannot be decoded): the bar stops and only Cancel is left.
    void ShowFailure(const std::string& reason, bool final);
    // Told that the video cannot be played at all, and why (until a later attempt succeeds).
    bool cannotPlay() const { return cannotPlay_; }
    const std::string& failure() const { return failure_; }
    void OnCancel();
    void OnPlay(float speed);
    void OnPlay1() { OnPlay(1.0f); }
    void OnPlay05() { OnPlay(0.5f); }

    void Awake() override;
    void OnDestroy() override;

private:
    // The busy sign turns while the video prepares or retries.
    void ShowSpinner(bool shown);

    bool cannotPlay_ = false;
    std::string failure_;
};

}  // namespace korvane
