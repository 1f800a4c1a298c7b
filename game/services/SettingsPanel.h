#pragma once
#include <array>
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/services/AudioVolumes.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace korvane {

class JpEnTextSet;

// The settings (layout "PanelSettings"), opened over the scene's "Canvas" by the title's settings
// button and the hub's user-name button: the note speed (1 to 3, the pressed colour marks the
// current one), the timing adjustment "adjustFrame" (the pause panel's value, shown in frames and
// milliseconds), the master, music and effects volumes, gamepad rumble ("Vibration"), the keys a
// desktop player has, and the maker's information and privacy pages. Changes take effect at once
// and are written to disk when the panel closes (Back, or Escape), not before.
//
// The layout also carries four level buttons, hidden: levels are picked in the level dialog. Its
// level actions store odd values (no action stores 2), so nothing binds them; `bGameNormal` only
// lends its normal and pressed colours to the speed buttons.
class SettingsPanel : public LayoutBehaviour {
public:
    static constexpr const char* layout = "PanelSettings";
    static constexpr int adjustFrameLimit = 15;

    Button* bGameEasy = nullptr;
    Button* bGameNormal = nullptr;
    Button* bGameHard = nullptr;
    Button* bGameCrazy = nullptr;
    Button* bSpd1 = nullptr;
    Button* bSpd2 = nullptr;
    Button* bSpd3 = nullptr;
    Color buttonNormalColor;
    Color buttonPressedColor;

    Text* textAdjustFrame = nullptr;
    std::array<Slider*, 3> volumeSliders{};  // master, music, effects
    std::array<Text*, 3> volumeTexts{};
    Text* textVibration = nullptr;
    JpEnTextSet* onOffTexts = nullptr;

    static void Register();
    // The panel on the scene's "Canvas", above everything; null when there is no canvas or the
    // layout does not carry a panel.
    static SettingsPanel* Create();

    void OnBack();
    void OnSpeed1() { SetSpeed(1); }
    void OnSpeed2() { SetSpeed(2); }
    void OnSpeed3() { SetSpeed(3); }
    void OnInformations();
    void OnPrivacy();
    void OnLevelNormal();
    void OnLevelHard();
    void OnLevelCrazy();
    void OnAdjustMinus() { ChangeAdjustFrame(-1); }
    void OnAdjustPlus() { ChangeAdjustFrame(1); }
    void OnMasterVolume(float percent) { SetVolume(AudioVolumes::Kind::Master, percent); }
    void OnMusicVolume(float percent) { SetVolume(AudioVolumes::Kind::Music, percent); }
    void OnEffectsVolume(float percent) { SetVolume(AudioVolumes::Kind::Effects, percent); }
    void OnVibration();

    // "+3 (50 ms)": frames of 1/60 s, signed, and the milliseconds they make.
    static std::string AdjustFrameText(int frames);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Refresh();
    void SetSpeed(int speed);
    void Tint(Button* button, Color color);
    void ChangeAdjustFrame(int delta);
    void SetVolume(AudioVolumes::Kind kind, float percent);
    void ShowVolume(AudioVolumes::Kind kind);
    void ShowVibration();

    bool closing_ = false;
};

}  // namespace korvane
