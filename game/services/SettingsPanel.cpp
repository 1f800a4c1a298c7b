/*
 * Connects the controls of the settings layout to two stores: EJSaveData holds the note speed,
 * timing adjustment, level and vibration, and AudioVolumes holds the volumes. Awake finds the
 * controls, fills them from the stores and puts the panel on the DialogStack. From then on an
 * action writes its value to a store and brings the matching text or tint up to date. Update turns
 * Escape into OnBack while the panel is on top, and OnBack starts the destruction and saves both
 * stores.
 */
#include "game/services/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/NumberText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/AppInfo.h"
#include "game/services/DialogStack.h"
#include "game/services/JpEnTextSet.h"
#include "game/services/Util.h"

namespace korvane {

namespace {

constexpr const char* vibrationKey = "Vibration";
constexpr AudioVolumes::Kind volumeKinds[] = {AudioVolumes::Kind::Master, AudioVolumes::Kind::Music,
                                              AudioVolumes::Kind::Effects};

// `setting` serves only to name the empty setting in the warning.
void OpenPage(const std::string& url, const char* setting) {
    if (url.empty()) {
        Util::LogWarning(std::string("the ") + setting + " setting is empty: there is no page to open");
        return;
    }
    Application::OpenURL(url);
}

}  // namespace

void SettingsPanel::Register() {
    Layouts::RegisterComponent<SettingsPanel>("SettingsPanel")
        .Action("OnBack", &SettingsPanel::OnBack)
        .Action("OnInformations", &SettingsPanel::OnInformations)
        .Action("OnPrivacy", &SettingsPanel::OnPrivacy)
        .Action("OnLevelNormal", &SettingsPanel::OnLevelNormal)
        .Action("OnLevelHard", &SettingsPanel::OnLevelHard)
        .Action("OnLevelCrazy", &SettingsPanel::OnLevelCrazy)
        .Action("OnAdjustMinus", &SettingsPanel::OnAdjustMinus)
        .Action("OnAdjustPlus", &SettingsPanel::OnAdjustPlus)
        .Action("OnVibration", &SettingsPanel::OnVibration)
        .ValueAction("OnMasterVolume", &SettingsPanel::OnMasterVolume)
        .ValueAction("OnMusicVolume", &SettingsPanel::OnMusicVolume)
        .ValueAction("OnEffectsVolume", &SettingsPanel::OnEffectsVolume);
}

SettingsPanel* SettingsPanel::Create() {
    GameObject* object = DialogStack::Instantiate(layout);
    if (!object) return nullptr;
    auto* panel = object->GetComponent<SettingsPanel>();
    // The layout was built but lacks the component, so its object is removed again rather than
    // left on screen, and the return below gives null.
    if (!panel) {
        Util::LogError(std::string("the layout ") + layout + " carries no SettingsPanel");
        Destroy(object);
    }
    return panel;
}

void SettingsPanel::Awake() {
    bGameEasy = FindChild<Button>("bGameEasy");
    bGameNormal = FindChild<Button>("bGameNormal");
    bGameHard = FindChild<Button>("bGameHard");
    bGameCrazy = FindChild<Button>("bGameCrazy");
    bSpd1 = FindChild<Button>("bSpd1");
    bSpd2 = FindChild<Button>("bSpd2");
    bSpd3 = FindChild<Button>("bSpd3");
    textAdjustFrame = FindChild<Text>("textAdjustFrame");
    // Both arrays are indexed by the numeric value of AudioVolumes::Kind, so their order has to
    // match that enum.
    volumeSliders = {FindChild<Slider>("sliderMaster"), FindChild<Slider>("sliderMusic"),
                     FindChild<Slider>("sliderEffects")};
    volumeTexts = {FindChild<Text>("textMaster"), FindChild<Text>("textMusic"), FindChild<Text>("textEffects")};
    textVibration = FindChild<Text>("textVibration");
    onOffTexts = FindChild<JpEnTextSet>("textVibration");

    // These colours must be read before Refresh runs below, because it tints the speed buttons
    // with them.
    buttonNormalColor = bGameNormal->colors.normalColor;
    buttonPressedColor = bGameNormal->colors.pressedColor;
    bSpd1->onClick.AddListener([this] { OnSpeed1(); });
    bSpd2->onClick.AddListener([this] { OnSpeed2(); });
    bSpd3->onClick.AddListener([this] { OnSpeed3(); });

    for (AudioVolumes::Kind kind : volumeKinds) {
        const auto i = static_cast<size_t>(kind);
        // Set without notifying, since the slider's action would write the rounded value back: a
        // stored 0.456 puts the slider at 46, and SetVolume would then store 0.46.
        volumeSliders[i]->SetValueWithoutNotify(std::round(AudioVolumes::Get(kind) * 100.0f));
        ShowVolume(kind);
    }
    textAdjustFrame->text = AdjustFrameText(EJSaveData::GetInt(SaveKey::adjustFrame, 0));
    ShowVibration();
    Refresh();
    DialogStack::Push(this);
}

// This also covers a panel that goes without OnBack, so the stack does not keep a destroyed
// dialog.
void SettingsPanel::OnDestroy() { DialogStack::Remove(this); }

void SettingsPanel::Update() {
    // Only the top dialog may take Escape, so one opened above this panel gets the key first.
    if (closing_ || !DialogStack::IsTop(this)) return;
    if (DialogStack::TakeKey(KeyCode::Escape)) OnBack();
}

void SettingsPanel::Refresh() {
    const int speed = EJSaveData::GetInt(SaveKey::gameUserBeatSpeed, 1);
    Button* const speedButtons[] = {bSpd1, bSpd2, bSpd3};
    // All three are reset first, so at most one button is marked afterwards, and none when the
    // stored speed is out of range.
    for (Button* button : speedButtons) Tint(button, buttonNormalColor);
    if (speed < 1 || speed > 3) {
        Util::LogError("the stored note speed " + std::to_string(speed) + " is not 1, 2 or 3: no speed is marked");
        return;
    }
    // Speeds 1 to 3 map to indexes 0 to 2; the range check above keeps this inside the array.
    Tint(speedButtons[speed - 1], buttonPressedColor);
}

// Colours the image at once and also the button's normal colour, so that the mark is still there
// when the button returns to its normal state.
void SettingsPanel::Tint(Button* button, Color color) {
    if (auto* image = button->GetComponent<Image>()) image->color = color;
    button->colors.normalColor = color;
}

void SettingsPanel::SetSpeed(int speed) {
    EJSaveData::SetInt(SaveKey::gameUserBeatSpeed, speed);
    Refresh();
}

void SettingsPanel::OnBack() {
    // A second call before the object is gone does nothing, so closing and saving happen once.
    if (closing_) return;
    closing_ = true;
    DialogStack::MarkClosing(this);
    Destroy(gameObject());
    // Failures are logged by the stores; the settings then hold for this run.
    (void)EJSaveData::Save();
    (void)AudioVolumes::Save();
}

void SettingsPanel::OnInformations() { OpenPage(AppInfo::GetInfoPageUrl(), "infoPageUrl"); }

void SettingsPanel::OnPrivacy() { OpenPage(AppInfo::GetPrivacyPageUrl(), "privacyPageUrl"); }

void SettingsPanel::OnLevelNormal() { EJSaveData::SetInt(SaveKey::gameLevel, 0); }

void SettingsPanel::OnLevelHard() { EJSaveData::SetInt(SaveKey::gameLevel, 1); }

void SettingsPanel::OnLevelCrazy() { EJSaveData::SetInt(SaveKey::gameLevel, 3); }

std::string SettingsPanel::AdjustFrameText(int frames) {
    // With 60 frames a second, 1 frame is 16.67 ms and shows as 17; llround rounds halves away
    // from zero, so negative offsets mirror positive ones.
    const long long ms = std::llround(static_cast<double>(frames) * 1000.0 / Util::fps);
    return NumberText::FormatSigned(static_cast<long long>(frames)) + " (" + std::to_string(ms) + " ms)";
}

void SettingsPanel::ChangeAdjustFrame(int delta) {
    // At 15 a further plus stays at 15. A stored value outside the limits is pulled in by the
    // first press: 40 with minus gives 39, then 15.
    const int v = std::clamp(EJSaveData::GetInt(SaveKey::adjustFrame, 0) + delta, -adjustFrameLimit, adjustFrameLimit);
    EJSaveData::SetInt(SaveKey::adjustFrame, v);
    textAdjustFrame->text = AdjustFrameText(v);
}

void SettingsPanel::SetVolume(AudioVolumes::Kind kind, float percent) {
    // The sliders work in percent and the store in fractions, so 45 is stored as 0.45.
    AudioVolumes::Set(kind, percent / 100.0f);
    ShowVolume(kind);
}

void SettingsPanel::ShowVolume(AudioVolumes::Kind kind) {
    const auto i = static_cast<size_t>(kind);
    // Reads the value back from AudioVolumes, so the text shows what the store holds. Rounding
    // keeps a product just below 45 from showing as 44%.
    volumeTexts[i]->text = std::to_string(std::lround(AudioVolumes::Get(kind) * 100.0f)) + "%";
}

void SettingsPanel::OnVibration() {
    // A missing key counts as on, so the first press on a new install stores 0. ShowVibration has
    // to use the same default, or the text and the toggle would disagree.
    EJSaveData::SetInt(vibrationKey, EJSaveData::GetInt(vibrationKey, 1) != 0 ? 0 : 1);
    ShowVibration();
}

void SettingsPanel::ShowVibration() {
    textVibration->text = onOffTexts->Get(EJSaveData::GetInt(vibrationKey, 1) != 0 ? "On" : "Off");
}

}  // namespace korvane
