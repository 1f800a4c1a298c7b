/*
 * Shows the progress of loading and then lets the player start. It opens at 0% with the play
 * buttons hidden; SetRatio moves the bar, ShowFailure reports a problem, and ShowPlayButton fills
 * the bar and reveals the buttons. The choice goes out through the stored callbacks, with the
 * speed in the case of play.
 */
#include "game/session/LoadingPanel.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/services/VibManager.h"

namespace korvane {

void LoadingPanel::Register() {
    Layouts::RegisterComponent<LoadingPanel>("LoadingPanel")
        .Action("OnCancel", &LoadingPanel::OnCancel)
        .Action("OnPlay", &LoadingPanel::OnPlay1)
        .Action("OnPlay05", &LoadingPanel::OnPlay05);
}

void LoadingPanel::Awake() {
    I = this;
    textPercentage = FindChild<Text>("textPercentage");
    slider = FindChild<Slider>("slider");
    btnCancel = FindChild<Button>("btnCancel");
    btnPlay = FindChild<Button>("btnPlay");
    // This button and the two texts below may be absent from a layout, so each use checks for
    // null; the other elements are used unchecked.
    btnPlay05 = FindOptional<Button>("btnPlay05");
    textFailure = FindOptional<Text>("textFailure");
    textCannotPlay = FindOptional<Text>("textCannotPlay");
    if (textFailure) textFailure->gameObject()->SetActive(false);
    if (textCannotPlay) textCannotPlay->gameObject()->SetActive(false);
    textPercentage->text = "0%";
    slider->SetValueWithoutNotify(0);
    btnPlay->gameObject()->SetActive(false);
    if (btnPlay05) btnPlay05->gameObject()->SetActive(false);
}

void LoadingPanel::OnDestroy() {
    if (I == this) I = nullptr;
}

void LoadingPanel::Initialize(std::function<void()> onCancel) {
    gameObject()->SetActive(true);
    actionOnCancel = std::move(onCancel);
}

void LoadingPanel::SetRatio(float value01) {
    slider->SetValueWithoutNotify(value01);
    // Rounds to the nearest percent: 0.456 gives 45.6, plus 0.5 is 46.1, shown as 46%.
    const int percent = static_cast<int>(std::floor(value01 * 100.0f + 0.5f));
    textPercentage->text = std::to_string(percent) + "%";
}

float LoadingPanel::GetRatio() const { return slider->value(); }

void LoadingPanel::ShowPlayButton(std::function<void(float)> onPlay) {
    actionOnPlay = std::move(onPlay);
    VibManager::VibM();
    btnPlay->gameObject()->SetActive(true);
    if (btnPlay05) btnPlay05->gameObject()->SetActive(true);
    if (textFailure) textFailure->gameObject()->SetActive(false);  // a later attempt succeeded
    // Wipes what ShowFailure recorded, since a failure that was not final can still end in a
    // playable state.
    cannotPlay_ = false;
    failure_.clear();
    SetRatio(1);
    ShowSpinner(false);
}

void LoadingPanel::ShowFailure(const std::string& reason, bool final) {
    cannotPlay_ = final;
    failure_ = reason;
    if (textFailure) {
        textFailure->text = reason;
        textFailure->gameObject()->SetActive(true);
    }
    if (textCannotPlay) textCannotPlay->gameObject()->SetActive(final);
    // The spinner keeps turning after a failure that is not final, as loading may yet succeed.
    ShowSpinner(!final);
}

void LoadingPanel::ShowSpinner(bool shown) {
    // Looked up by path on each call; a layout without it is simply left as it is.
    if (Transform* spinner = transform()->Find("Card/Spinner")) spinner->gameObject()->SetActive(shown);
}

void LoadingPanel::OnCancel() {
    // The panel stays open here, unlike in OnPlay; closing it is up to the callback.
    if (actionOnCancel) actionOnCancel();
}

void LoadingPanel::OnPlay(float speed) {
    if (actionOnPlay) actionOnPlay(speed);
    // Requested after the callback, which therefore still finds the panel in place.
    Object::Destroy(gameObject());
}

}  // namespace korvane
