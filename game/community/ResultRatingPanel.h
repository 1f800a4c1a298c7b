#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/community/MaskHandle.h"
#include "game/platform/PlayFabModels.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace korvane {

// The result screen's rating of the community beat just played (the element "ResultRatingPanel" of
// the layout "ResultPanel"): the heart likes it (5), the alert flags it (1), pressing either again
// goes back to neutral (3). The first three changes are sent at once; later ones only when the
// screen is left (Close), so a player tapping back and forth sends at most four reviews.
class ResultRatingPanel : public LayoutBehaviour {
public:
    static constexpr int kAlert = 1;
    static constexpr int kNeutral = 3;
    static constexpr int kHeart = 5;
    static constexpr int kChangesSentAtOnce = 3;
    static constexpr Color kOnColor{0, 1, 1, 1};
    static constexpr Color kOffColor{0.5f, 0.5f, 0.5f, 1};

    Text* title = nullptr;
    Text* creator = nullptr;
    Button* bAlert = nullptr;
    Button* bHeart = nullptr;
    Image* alertImage = nullptr;
    Text* heartText = nullptr;
    std::optional<playfab::GetEntityItemReviewResponse> myReview;
    int rating = kNeutral;
    // True while nothing is waiting to be sent: the current rating is on the service, or was never
    // changed on this screen.
    bool rated = false;
    int timesRate = 0;

    static void Register();

    // The panel's start when the result screen shows it: only a community beat of another player,
    // with the account logged in, gets the buttons; the player's earlier review is looked up first.
    void Begin();
    void OnAlert();
    void OnHeart();
    // Shows `newRating`; when `sendIfFewTimes`, counts it as a change and sends it while few were.
    void Setup(int newRating, bool sendIfFewTimes);
    // Sends a pending rating, then calls `onResult` (when given).
    void Close(std::function<void()> onResult);
    bool buttonsShown() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void ShowButtons(bool shown);
    void SendRating(std::function<void()> onFinish);

    MaskHandle mask_;
};

}  // namespace korvane
