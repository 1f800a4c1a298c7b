#pragma once
#include <functional>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace korvane {

// The pause panel of a play (layout "PausePanel"), part of the play scene and hidden until opened:
// continue, retry (the same play from its start, this one not recorded; also the R key), exit to the
// hub, and the player's timing adjustment in frames of 1/60 s.
class PausePanel : public LayoutBehaviour {
public:
    static constexpr int adjustFrameLimit = 15;

    Text* textPauseAdjustFrame = nullptr;
    Button* btnPlay = nullptr;
    Button* btnExit = nullptr;
    Button* btnRetry = nullptr;
    Button* btnAdjustInc = nullptr;
    Button* btnAdjustDec = nullptr;
    std::function<void()> actionResume;

    static void Register();

    void Open(std::function<void()> onResume);
    void Close();
    void OnPlayContinue();
    void OnExit();
    // Abandons this play, as Exit does, and loads the play scene again on the same session settings.
    void OnRetry();
    // Adds `deltaFrame` to "adjustFrame" (limited to -15..15), shows it as "+3", "-2" or "0", and
    // saves the store at once; it hands the value to the play's video clock, which applies it in the
    // same frame.
    void UpdateAdjust(int deltaFrame);
    void OnAdjustInc() { UpdateAdjust(+1); }
    void OnAdjustDec() { UpdateAdjust(-1); }

    void Awake() override;
    void Start() override;
};

}  // namespace korvane
