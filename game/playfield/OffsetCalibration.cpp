/*
 * Measures how far the player's taps fall from a steady click and turns the median into a timing
 * adjustment. Begin() resets the round and starts a click track; each Update() then stamps a new
 * tap, lets Resolve() match waiting taps to clicks already heard, and moves the count and the
 * state on by the number of clicks heard. Finish() computes the result and shows the buttons, from
 * which OnApply() stores the proposal or OnRetry() begins again. Taps and clicks are compared on
 * the mixer's clock, so their times must come from there.
 */
#include "game/playfield/OffsetCalibration.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/NumberText.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Text.h"
#include "game/playfield/BackgroundColors.h"
#include "game/playfield/HitErrorMeter.h"
#include "game/playfield/TimingGraphics.h"
#include "game/services/Util.h"
#include "game/session/OffsetSuggestion.h"
#include "game/session/PressTiming.h"

namespace korvane {

namespace {

void Show(Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

// Keys that do something else, or nothing, are no taps.
bool TapKey(KeyCode key) {
    switch (key) {
        case KeyCode::Escape:
        case KeyCode::F11:
        case KeyCode::LeftShift:
        case KeyCode::RightShift:
        case KeyCode::LeftControl:
        case KeyCode::RightControl:
        case KeyCode::LeftAlt:
        case KeyCode::RightAlt: return false;
        default: return true;
    }
}

}  // namespace

void OffsetCalibration::Register() {
    Layouts::RegisterComponent<OffsetCalibration>("OffsetCalibration")
        .Action("OnApply", &OffsetCalibration::OnApply)
        .Action("OnRetry", &OffsetCalibration::OnRetry)
        .Action("OnBack", &OffsetCalibration::OnBack);
}

void OffsetCalibration::Awake() {
    I = this;
    textCount = FindChild<Text>("textCount");
    textGuide = FindChild<Text>("textGuide");
    textCalibrationResult = FindChild<Text>("textCalibrationResult");
    btnApply = FindChild<Button>("btnApply");
    btnRetry = FindChild<Button>("btnRetry");
    meter = FindChild<HitErrorMeter>("HitErrorMeter");
}

void OffsetCalibration::OnDestroy() {
    if (I == this) I = nullptr;
}

void OffsetCalibration::Start() { Begin(); }

void OffsetCalibration::Begin() {
    state = State::CountIn;
    offsetsSec.clear();
    medianMs.reset();
    proposal.reset();
    pending_.clear();
    // One flag per click, count-in included, so that a click's index can be used directly.
    used_.assign(static_cast<size_t>(countIn + measured), false);
    heardCount_ = 0;
    if (meter) meter->Clear();
    // Destroys the old track before the new one is constructed; assigning alone would build the
    // new one while the old still existed.
    track_.reset();
    track_ = std::make_unique<engine::ClickTrack>(intervalSec, countIn + measured, countIn);
    track_->Start(leadSec);
    textCount->text = Util::JpEn("よく聞いて…", "Listen…");
    Show(textCalibrationResult, false);
    ShowButtons(false);
    if (background) background->ChangeColor(0);
}

void OffsetCalibration::ShowButtons(bool done) {
    // Apply needs a proposal, so a round without measured taps offers only Retry.
    Show(btnApply, done && proposal.has_value());
    Show(btnRetry, done);
}

// Yields at most one tap per frame: two fingers, or a finger and a key, landing in the same frame
// count once.
bool OffsetCalibration::PressedThisFrame() const {
    for (const Touch& touch : Input::touches())
        if (touch.phase == TouchPhase::Began) return true;
    for (KeyCode key : Input::keysDownThisFrame())
        if (TapKey(key)) return true;
    return false;
}

void OffsetCalibration::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) {  // the back key
        OnBack();
        return;
    }
    if (!track_) return;
    const std::vector<double> heard = track_->HeardTimes();
    // A press counts from the middle of the frame it arrived in, on the clock the mixer times its
    // blocks with.
    if (state != State::Done && PressedThisFrame())
        pending_.push_back({AudioMixer::I().Now() - Time::unscaledDeltaTime() * 0.5});
    // Runs after the new press is queued, so a tap whose click has already been heard is settled
    // in the same frame.
    Resolve(heard);

    // If several clicks became audible since the last frame, the count jumps to the newest and the
    // ring pulses once.
    if (heard.size() > heardCount_) {
        heardCount_ = heard.size();
        ringPulse_ = 1;
        const int beat = static_cast<int>(heardCount_);
        if (beat <= countIn) {
            // Counts down 4, 3, 2, 1 for beats 1 to 4; beat 5 shows "1 / 32".
            textCount->text = std::to_string(countIn - beat + 1);
        } else {
            // The state is still CountIn only at the first measured click, so the colour changes
            // once per round.
            if (state == State::CountIn && background) background->ChangeColor(1);
            state = State::Measuring;
            textCount->text = std::to_string(beat - countIn) + " / " + std::to_string(measured);
        }
    }
    if (ring) {
        // Decays per update, not per second: the scale goes from 1.2125 on the click's own frame
        // back toward 1.
        ringPulse_ *= 0.85f;
        ring->SetLocalScale(Vector3::one * (1 + 0.25f * ringPulse_));
    }
    // Waits out the tap window after the last scheduled click, so that a late tap on it still
    // counts. Finish() sets Done, which keeps this from running again.
    if (state != State::Done && heard.size() == static_cast<size_t>(track_->count()) &&
        AudioMixer::I().Now() > track_->ScheduledSec(track_->count() - 1) + windowSec)
        Finish();
}

// The schedule only picks the click; the offset is measured from the time that click was heard.
// Returning true drops the press from the queue, whether it was counted or not.
void OffsetCalibration::Resolve(const std::vector<double>& heard) {
    const double first = track_->ScheduledSec(0);
    std::erase_if(pending_, [&](const Press& press) {
        // A tap 2.1 s after the first click gives 4.2 and so click 4, the first measured one.
        // Clamping sends taps before the first click to click 0, where they are dropped as
        // count-in.
        const long k =
            std::clamp(std::lround((press.sec - first) / intervalSec), 0L, static_cast<long>(track_->count() - 1));
        // An early tap can precede its click, so it waits here until there is a heard time to
        // compare with.
        if (static_cast<size_t>(k) >= heard.size()) return false;  // the nearest click is not heard yet
        const double offset = press.sec - heard[static_cast<size_t>(k)];
        // The first tap accepted for a click wins; later ones near the same click are dropped.
        if (k < countIn || used_[static_cast<size_t>(k)] || std::abs(offset) > windowSec) return true;
        used_[static_cast<size_t>(k)] = true;
        offsetsSec.push_back(static_cast<float>(offset));
        const float ms = static_cast<float>(offset * 1000);
        if (meter) meter->Add(ms, TimingGraphics::WindowOf(ms));
        return true;
    });
}

void OffsetCalibration::Finish() {
    state = State::Done;
    track_->Stop();
    if (background) background->ChangeColor(2);
    std::vector<ResultPoints::PressOffset> offsets;
    // Wraps the taps in the type that holds a play's presses, which PressTiming takes.
    for (float sec : offsetsSec) offsets.push_back({sec, Note::Eval::Total});
    const PressTiming timing = PressTiming::Of(offsets);
    medianMs = timing.medianMs;
    textCount->text = Util::JpEn("おわり", "Done");
    if (medianMs) {
        // FromMedian() is given seconds: a median of 40 ms goes in as 0.04.
        proposal = OffsetSuggestion::FromMedian(*medianMs / 1000, 0);
        const std::string median = NumberText::FormatFixed(static_cast<float>(*medianMs), 1);
        const std::string value = NumberText::FormatSigned(static_cast<long long>(*proposal));
        const std::string count = std::to_string(timing.presses) + " / " + std::to_string(measured);
        textCalibrationResult->text =
            Util::JpEn("中央値 " + median + " ms（" + count + "）\nおすすめのタイミング調整: " + value,
                       "Median " + median + " ms (" + count + " taps)\nSuggested timing adjustment: " + value);
    } else {
        textCalibrationResult->text = Util::JpEn("タップが記録されませんでした", "No taps were measured");
    }
    Show(textCalibrationResult, true);
    ShowButtons(true);
}

void OffsetCalibration::OnApply() {
    if (!proposal) return;
    (void)OffsetSuggestion::Apply(*proposal);  // a failed save is logged by the store
    textCalibrationResult->text += "\n" + OffsetSuggestion::AppliedText(*proposal);
    // The proposal stays set, so hiding the button is what keeps it from being applied, and the
    // text extended, a second time.
    Show(btnApply, false);
}

void OffsetCalibration::OnRetry() { Begin(); }

void OffsetCalibration::OnBack() {
    // Silences the clicks before control passes to the callback or the application quits.
    if (track_) track_->Stop();
    if (onBack) {
        onBack();
    } else {
        Application::Quit(0);
    }
}

}  // namespace korvane
