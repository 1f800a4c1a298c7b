#pragma once
#include <functional>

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
    Button* btnPlay05 = nullptr;  // optional
    std::function<void()> actionOnCancel;
    std::function<void(float)> actionOnPlay;

    static void Register();

    void Initialize(std::function<void()> onCancel);
    // Bar = ratio; label = whole part of (ratio * 100 + 0.5) and "%" (0.994 shows 99%, 0.995 100%).
    void SetRatio(float value01);
    float GetRatio() const;
    void ShowPlayButton(std::function<void(float)> onPlay);
    void OnCancel();
    void OnPlay(float speed);
    void OnPlay1() { OnPlay(1.0f); }
    void OnPlay05() { OnPlay(0.5f); }

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace korvane
