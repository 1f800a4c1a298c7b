/*
 * Drives the play's text display from two sources: Show, called with each evaluation, and the
 * running combo and score read from the current game. Show only switches texts on and restarts a
 * countdown; LateUpdate animates them, counts down and switches them off. Awake must have bound
 * the texts by then, since those that are missing are skipped.
 */
#include "game/playfield/EvalText.h"

#include "engine/core/NumberText.h"
#include "game/playfield/GuideTap.h"
#include "game/services/JpEnTextSet.h"
#include "game/session/Game.h"

namespace korvane {

int EvalText::Combo() { return Game::I && Game::I->resultPoints ? Game::I->resultPoints->combo : 0; }

void EvalText::Awake() {
    if (!hud) return;
    // The order must follow the values of Note::Eval, which index textEvals.
    constexpr std::array<std::string_view, 4> evalNames = {"textEvalMiss", "textEvalGood", "textEvalGreat",
                                                           "textEvalPerfect"};
    for (size_t i = 0; i < evalNames.size(); ++i) textEvals[i] = hud->FindChild<Text>(evalNames[i]);
    textPlayCombo = hud->FindChild<Text>("textPlayCombo");
    textPlayScore = hud->FindChild<Text>("textPlayScore");
    guideTap = hud->FindChild<GuideTap>("GuideTap");
    guideHold = hud->FindChild<GuideTap>("GuideHold");
    // The tap guide says what a hit is in this play's tap mode.
    const auto* wordings = hud->FindChild<JpEnTextSet>("GuideTap");
    hud->FindChild<Text>("GuideTap")->text = wordings->Get(Game::GetDirectTap() ? "Direct" : "Anywhere");
}

void EvalText::Start() {
    if (textPlayCombo) textPlayCombo->SetEnabled(false);
    for (Text* text : textEvals)
        if (text) text->SetEnabled(false);
    if (guideTap) guideTap->gameObject()->SetActive(true);
}

// Takes a real evaluation, not Total, which would index past the end of textEvals. A call while
// another text is up replaces it and starts the 90 frames again.
void EvalText::Show(Note::Eval eval) {
    if (showing != Note::Eval::Total && textEvals[static_cast<size_t>(showing)])
        textEvals[static_cast<size_t>(showing)]->SetEnabled(false);
    showing = eval;
    frame = showFrames;
    if (Text* text = textEvals[static_cast<size_t>(eval)]) {
        text->SetEnabled(true);
        text->color.a = 1;
    }
    if (textPlayCombo && Combo() > 4) textPlayCombo->SetEnabled(true);
    // After the first hit, misses no longer bring the tap guide back.
    if (guideTapSucceed) return;
    if (eval == Note::Eval::Miss) {
        ++guideMissedTimes;
        // The first five misses show the guide; the sixth and later are only counted.
        if (guideMissedTimes <= guideShowsBeforeFirstHit && guideTap) guideTap->Show();
    } else {
        guideTapSucceed = true;
        if (guideTap) guideTap->gameObject()->SetActive(false);
    }
}

void EvalText::ShowHoldGuide() {
    if (guideHold) guideHold->Show();
}

void EvalText::ShowComboLine(int combo) {
    if (!textPlayCombo) return;
    const bool shown = combo > 4;
    textPlayCombo->SetEnabled(shown);
    if (!shown) return;
    std::string line = NumberText::FormatInt(combo) + " Combo!";
    if (textPlayCombo->text != line) textPlayCombo->text = std::move(line);
    // Full until 32 frames are left, then a fade: frame 16 gives 0.5.
    textPlayCombo->color.a = static_cast<float>(frame) * 0.03125f;
    const float scaleX = combo >= 50 ? 1.4f : (combo >= 20 ? 1.2f : 1.0f);
    Vector3 scale = textPlayCombo->transform()->localScale();
    scale.x = scaleX;
    textPlayCombo->transform()->SetLocalScale(scale);
}

void EvalText::LateUpdate() {
    if (showing != Note::Eval::Total) {
        // As frame counts down, the remainder runs from 14 to 0, so the alpha drops from about
        // 1.87 to 0 and jumps back up.
        Text* text = textEvals[static_cast<size_t>(showing)];
        // A blink with a period of 15 frames.
        if (text) text->color.a = static_cast<float>(frame % 15) / 15.0f * 2.0f;
        ShowComboLine(Combo());
        // The value before the decrement is tested, so the update at frame 1 is the last and
        // exactly 90 are shown.
        const int was = frame--;
        if (was <= 1) {
            if (textPlayCombo) textPlayCombo->SetEnabled(false);
            if (text) text->SetEnabled(false);
            showing = Note::Eval::Total;
        }
    }
    // Outside the countdown, so the score stays current while no evaluation is showing.
    if (textPlayScore) {
        const int score = Game::I && Game::I->resultPoints ? Game::I->resultPoints->score : 0;
        std::string shown = NumberText::FormatInt(score);
        if (textPlayScore->text != shown) textPlayScore->text = std::move(shown);
    }
}

}  // namespace korvane
