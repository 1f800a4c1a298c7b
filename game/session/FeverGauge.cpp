/*
 * Keeps the last ten evaluations in a ring and turns their mean into a gauge level and a fever
 * rate. AddEval and Init change the ring and recompute both at once, while Update just eases the
 * bar toward the level and colours the images.
 */
#include "game/session/FeverGauge.h"

#include <cmath>

#include "game/session/Game.h"

namespace korvane {

namespace {

float Fraction(float v) { return v - std::floor(v); }

}  // namespace

void FeverGauge::Init(std::function<void()> _OnGameOver) {
    onGameOver = std::move(_OnGameOver);
    evals.fill(Note::Eval::Great);
    UpdateAverageFever();
}

void FeverGauge::AddEval(Note::Eval eval) {
    evals[static_cast<size_t>(indexEvals)] = eval;
    indexEvals = (indexEvals + 1) % ringSize;
    UpdateAverageFever();
    if (eval == Note::Eval::Miss && average_ <= 0 && onGameOver) {
        // The callback is moved out and the member cleared before the call, because the callback
        // may itself call Init and store a new one, which must survive.
        auto callback = std::move(onGameOver);
        onGameOver = nullptr;
        callback();
    }
}

void FeverGauge::UpdateAverageFever() {
    int sum = 0;
    for (Note::Eval e : evals) sum += static_cast<int>(e);
    // A sum of 27 gives a mean of 0.9; at limit 0.1 the average is 0.8 / 0.9, about 0.89, and the
    // fever rate about 0.56.
    const float mean = static_cast<float>(sum) / 10.0f / 3.0f;
    int level = static_cast<int>(Game::GetLevel());
    level = level < 0 ? 0 : (level > 3 ? 3 : level);
    const float limit = gameOverLimits[static_cast<size_t>(level)];
    average_ = Mathf::Clamp01((mean - limit) / (1.0f - limit));
    feverRate_ = Mathf::Clamp01((average_ - 0.75f) * 4.0f);
}

void FeverGauge::Awake() {
    if (!slider) slider = GetComponent<Slider>();
    if (!backImage) backImage = FindOptional<Image>("Background");
    if (!fillImage) fillImage = FindOptional<Image>("Fill");
}

void FeverGauge::Update() {
    // Covers a quarter of the remaining distance per frame, so the easing speed follows the frame
    // rate.
    if (slider) slider->SetValueWithoutNotify(slider->value() + (average_ - slider->value()) * 0.25f);
    const float sec = Game::Sec();
    // Four blinks per second when low.
    if (backImage) backImage->color.a = average_ < 0.25f ? Fraction(std::fabs(sec * -4.0f)) : 0.5f;
    // A blue-to-cyan shimmer twice per second in fever.
    if (fillImage)
        fillImage->color = feverRate_ > 0 ? Color(0, Mathf::Clamp01(Fraction(2.0f * sec)), 1, 1) : Color::cyan;
}

}  // namespace korvane
