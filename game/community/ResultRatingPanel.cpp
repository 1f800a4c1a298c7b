/*
 * Lets the player rate the community beat just played and sends the rating through the account's
 * pfBeat. Begin decides whether rating is possible and looks up the earlier review. OnAlert and
 * OnHeart then work out the new rating and hand it to Setup, which recolours the buttons and
 * either sends the rating or leaves it pending for Close. Two pieces of state tie this together:
 * rated tells whether something is still to be sent, and mask_, shown during a request, makes
 * presses do nothing.
 */
#include "game/community/ResultRatingPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"
#include "game/persistence/BeatFavDis.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/Util.h"
#include "game/session/Game.h"

namespace korvane {

void ResultRatingPanel::Register() { Layouts::RegisterComponent<ResultRatingPanel>("ResultRatingPanel"); }

// The panel sits inside the result screen's layout, whose actions belong to the result screen, so
// its own buttons are bound here.
void ResultRatingPanel::Awake() {
    title = FindChild<Text>("title");
    creator = FindChild<Text>("creator");
    bAlert = FindChild<Button>("bAlert");
    bHeart = FindChild<Button>("bHeart");
    alertImage = FindChild<Image>("alertImage");
    heartText = FindChild<Text>("heartText");
    bAlert->onClick.AddListener([this] { OnAlert(); });
    bHeart->onClick.AddListener([this] { OnHeart(); });
}

// A request may still be running when the panel goes; its callback then skips the mask, so it is
// removed here.
void ResultRatingPanel::OnDestroy() { mask_.Remove(); }

// One button answers for both, since ShowButtons switches them together.
bool ResultRatingPanel::buttonsShown() const { return bAlert->gameObject()->activeSelf(); }

void ResultRatingPanel::ShowButtons(bool shown) {
    bAlert->gameObject()->SetActive(shown);
    bHeart->gameObject()->SetActive(shown);
}

void ResultRatingPanel::Begin() {
    // Hidden first, so that each early return below leaves a panel without buttons, for which
    // Close sends nothing.
    ShowButtons(false);
    if (Game::GetGameMode() != Game::Mode::UGCBeat) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    title->text =
        EJSaveData::GetString(SaveKey::ugcBeatTitle, "-") + " - " + EJSaveData::GetString(SaveKey::ugcCreatorName, "-");
    // A play started without the account (or before its login) has nobody to rate as.
    if (!PFUser::I || !PFUser::I->pfBeat || !PFUser::I->loginResult) return;
    if (EJSaveData::GetString(SaveKey::ugcCreatorId, "") == PFUser::I->GetEntityID()) return;

    ShowButtons(true);
    mask_.Show();
    // The answer can arrive after the panel is destroyed; the callbacks test this reference before
    // touching any member.
    Ref<ResultRatingPanel> self(this);
    PFUser::I->pfBeat->GetEntityItemReview(
        EJSaveData::GetString(SaveKey::ugcBeatId, "-"),
        [self](const playfab::GetEntityItemReviewResponse& response) {
            if (!self) return;
            self->myReview = response;
            self->rated = true;
            self->mask_.Remove();
            // A review of rating 0 is the zeroed review that stands for none.
            const int earlier = response.Review ? response.Review->Rating : 0;
            // An earlier 5 lights the heart again, while 0 becomes 3 and leaves both grey. Passing
            // false keeps this from counting as a change.
            self->Setup(earlier == 0 ? kNeutral : earlier, false);
        },
        [self](const PlayFabError&) {
            if (!self) return;
            // The earlier rating could not be read; sending a neutral one now could overwrite it,
            // so nothing is sent until the player presses a button.
            self->myReview.reset();
            self->rated = true;
            self->mask_.Remove();
            self->Setup(kNeutral, false);
        });
}

void ResultRatingPanel::OnAlert() {
    if (mask_.shown()) return;
    // From 3 or 5 a press gives 1, and from 1 it goes back to 3. The stored dislike follows: set
    // for 1, cleared for 3.
    const int next = rating == kAlert ? kNeutral : kAlert;
    (void)BeatFavDis::GetInstance().SetDislikes(EJSaveData::GetString(SaveKey::ugcBeatId, ""), next == kAlert);
    Setup(next, true);
}

void ResultRatingPanel::OnHeart() {
    if (mask_.shown()) return;
    // The mirror of OnAlert: 1 or 3 becomes 5, and 5 becomes 3.
    const int next = rating == kHeart ? kNeutral : kHeart;
    (void)BeatFavDis::GetInstance().SetFavorites(EJSaveData::GetString(SaveKey::ugcBeatId, ""), next == kHeart);
    Setup(next, true);
}

void ResultRatingPanel::Setup(int newRating, bool sendIfFewTimes) {
    gameObject()->SetActive(true);
    rating = newRating;
    alertImage->color = rating == kAlert ? kOnColor : kOffColor;
    heartText->color = rating == kHeart ? kOnColor : kOffColor;
    if (!sendIfFewTimes) return;
    // Pressing the heart four times from neutral gives 5, 3, 5, 3. The first three are sent here;
    // the fourth raises timesRate to 4 and only clears rated, so Close sends the final 3.
    timesRate += 1;
    if (timesRate <= kChangesSentAtOnce) {
        SendRating(nullptr);
    } else {
        rated = false;  // sent when the screen is left
    }
}

void ResultRatingPanel::SendRating(std::function<void()> onFinish) {
    if (!PFUser::I || !PFUser::I->pfBeat) {
        // With no account nothing is sent, but the caller waiting in Close must still go on.
        if (onFinish) onFinish();
        return;
    }
    rated = false;
    mask_.Show();
    Ref<ResultRatingPanel> self(this);
    PFUser::I->pfBeat->Rating(EJSaveData::GetString(SaveKey::ugcBeatId, ""),
                              EJSaveData::GetString(SaveKey::ugcCreatorId, ""), rating, "-",
                              [self, onFinish = std::move(onFinish)] {
                                  if (self) {
                                      self->mask_.Remove();
                                      self->rated = true;
                                  }
                                  // Outside the test of self on purpose: whoever waits for the end
                                  // of Close is called even if the panel is gone by then.
                                  if (onFinish) onFinish();
                              });
}

void ResultRatingPanel::Close(std::function<void()> onResult) {
    // The button test matters because rated is still false when Begin returned early, although
    // there is nothing to send.
    if (gameObject()->activeInHierarchy() && buttonsShown() && !rated) {
        SendRating(std::move(onResult));
        return;
    }
    if (onResult) onResult();
}

}  // namespace korvane
