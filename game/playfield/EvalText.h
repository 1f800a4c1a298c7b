#pragma once
#include <array>

#include "engine/ui/LayoutRoot.h"
#include "engine/ui/Text.h"
#include "game/Engine.h"
#include "game/sheet/Note.h"

namespace korvane {

class GuideTap;

// The evaluation of the latest note (blinking for 90 frames), the combo line from 5 on, the score,
// and the tap guide for players who miss before their first hit. The scene sets `hud`, the layout
// these are shown on; the texts and guides are bound from it by name when the component wakes.
class EvalText : public Behaviour {
public:
    static constexpr int showFrames = 90;
    static constexpr int guideShowsBeforeFirstHit = 5;

    LayoutRoot* hud = nullptr;

    std::array<Text*, static_cast<int>(Note::Eval::Total)> textEvals{};  // by Note::Eval
    Text* textPlayCombo = nullptr;
    Text* textPlayScore = nullptr;
    GuideTap* guideTap = nullptr;
    GuideTap* guideHold = nullptr;  // shown by traces

    Note::Eval showing = Note::Eval::Total;  // Total: none
    int frame = 0;                           // frames left to show it
    bool guideTapSucceed = false;            // a first hit retired the tap guide
    int guideMissedTimes = 0;

    void Show(Note::Eval eval);
    void ShowHoldGuide();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    static int Combo();
    void ShowComboLine(int combo);
};

}  // namespace korvane
