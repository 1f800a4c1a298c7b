/*
 * Connects the result screen to the ResultRatingPanel inside it, looking the panel up afresh on
 * each call and doing without it when there is none.
 */
#include "game/community/RatingResultServices.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "game/community/ResultRatingPanel.h"
#include "game/session/ResultPanel.h"

namespace korvane {

void RatingResultServices::Install() { ResultScreenServices::Install(std::make_unique<RatingResultServices>()); }

// Inactive children are searched too, because ShowRatingPanel must still find the panel after
// HideRatingPanel has deactivated it.
ResultRatingPanel* RatingResultServices::Panel() {
    if (!ResultPanel::I) return nullptr;
    return ResultPanel::I->gameObject()->GetComponentInChildren<ResultRatingPanel>(true);
}

void RatingResultServices::HideRatingPanel() {
    if (ResultRatingPanel* panel = Panel()) panel->gameObject()->SetActive(false);
}

void RatingResultServices::ShowRatingPanel() {
    if (ResultRatingPanel* panel = Panel()) panel->Begin();
}

void RatingResultServices::CloseRatingPanel(std::function<void()> then) {
    if (ResultRatingPanel* panel = Panel()) {
        panel->Close(std::move(then));
        return;
    }
    // Without a panel nothing can be pending, so the caller's next step runs at once.
    if (then) then();
}

}  // namespace korvane
