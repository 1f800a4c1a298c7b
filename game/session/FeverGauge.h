#pragma once
#include <array>
#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/LayoutBehaviour.h"
#include "engine/ui/Slider.h"
#include "game/Engine.h"
#include "game/sheet/Note.h"

namespace korvane {

// The gauge of a play: the mean of the ten latest evaluations, scaled so that it is empty at the
// level's limit. A miss on an empty gauge ends the game. Above three quarters the play is in fever.
class FeverGauge : public LayoutBehaviour {
public:
    static constexpr int ringSize = 10;
    // By Game.Level: the mean evaluation (0 to 1) at which the gauge is empty.
    static constexpr std::array<float, 4> gameOverLimits = {0.0f, 0.1f, 0.2f, 0.3f};

    std::array<Note::Eval, ringSize> evals{};
    int indexEvals = 0;  // ring position of the next write
    std::function<void()> onGameOver;

    // The bar (eased toward the level every frame), its background (blinking when low) and its fill
    // (shimmering in fever). Each is optional; by default the children "Background" and "Fill".
    Slider* slider = nullptr;
    Image* backImage = nullptr;
    Image* fillImage = nullptr;

    float average() const { return average_; }
    float feverRate() const { return feverRate_; }

    // Re-arms the gauge: ten Great, the callback kept; the ring position stays.
    void Init(std::function<void()> _OnGameOver);
    // Game over (once until the next Init) when a miss finds the gauge empty.
    void AddEval(Note::Eval eval);
    void UpdateAverageFever();

    void Awake() override;
    void Update() override;

private:
    float average_ = 0;
    float feverRate_ = 0;
};

}  // namespace korvane
