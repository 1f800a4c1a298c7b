// The settings panel over a scene's "Canvas" on the headless backend, driven by clicks on its named
// widgets: the speed marking, the timing adjustment, the volumes, rumble, the maker's pages, and
// the save file left alone until Back.
#include "game/services/SettingsPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/app/Prefs.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/DataFile.h"
#include "engine/core/DebugCapture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/DialogStack.h"
#include "game/services/JpEnText.h"
#include "game/services/JpEnTextSet.h"
#include "game/services/TextLocalizer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using namespace engine;

// Each test gets its own app, an emptied save store and a bare canvas. The language is a
// constructor argument because the app takes it when it is built, so a derived fixture can only
// change it from there.
class SettingsPanelTest : public ::testing::Test {
protected:
    explicit SettingsPanelTest(const std::string& language = "en_US.UTF-8") : app(1.0 / 60, 540, 960, language) {
        EJSaveData::ResetForTests();
        // The store opens first, as when the game starts (its first use reloads the preferences).
        (void)EJSaveData::ContainsKey("ver");
        TextLocalizer::Register();
        JpEnText::Register();
        JpEnTextSet::Register();
        SettingsPanel::Register();
        canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        app.RunFrames(1);
    }
    // The mixer is a singleton, so volumes that one test moves would still hold in the next one
    // unless they are put back to full here.
    ~SettingsPanelTest() override {
        AudioMixer::I().SetMasterVolume(1);
        AudioMixer::I().SetBusVolume(AudioBus::Music, 1);
        AudioMixer::I().SetBusVolume(AudioBus::Effects, 1);
        EJSaveData::ResetForTests();
    }

    // Runs one frame after creating the panel, so that callers click and read widgets that have
    // been through an update. A null panel is reported but still returned, because ASSERT cannot
    // be used in a function with a return value.
    SettingsPanel* Open() {
        SettingsPanel* panel = SettingsPanel::Create();
        EXPECT_NE(panel, nullptr);
        app.RunFrames(1);
        return panel;
    }
    static bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
    static std::string TextOf(const char* name) { return TestDriver::Find(name)->GetComponent<Text>()->text; }
    // Reads the file from disk and not the values held in memory. A missing file gives "", the
    // same as an empty one, so a test that compares contents saves once beforehand.
    static std::string SaveFile() {
        const EJSaveData::SaveDataBase& open = EJSaveData::savedatabase();
        return DataFile::ReadAll(open.Path() + open.FileName()).value_or("");
    }
    // Which speed buttons wear the pressed colour, as "010"; the others must wear the normal one.
    static std::string Marks(const SettingsPanel& panel) {
        std::string marks;
        // The mark has to sit in the image and in the button's own normal colour alike. A colour
        // that is neither of the panel's two becomes '?', so the comparison in the test fails with
        // a readable string.
        for (const Button* b : {panel.bSpd1, panel.bSpd2, panel.bSpd3}) {
            const Color shown = b->GetComponent<Image>()->color;
            EXPECT_EQ(shown, b->colors.normalColor) << b->gameObject()->name;
            if (shown == panel.buttonPressedColor) marks += '1';
            else if (shown == panel.buttonNormalColor) marks += '0';
            else marks += '?';
        }
        return marks;
    }

    HeadlessApp app;
    // Declared after app because it is built from it; members are constructed in the order of
    // declaration.
    TestDriver driver{app};
    GameObject* canvas = nullptr;
};

TEST_F(SettingsPanelTest, TheStoredSpeedIsMarkedAndAPressMovesTheMarkButTheFileWaitsForBack) {
    EJSaveData::SetInt(SaveKey::gameUserBeatSpeed, 2);
    // Saving first gives a real file to compare with, so the later checks tell an untouched file
    // from a rewritten one.
    ASSERT_TRUE(EJSaveData::Save());
    const std::string before = SaveFile();
    SettingsPanel* panel = Open();
    const Button* normal = panel->bGameNormal;
    EXPECT_EQ(panel->buttonNormalColor, normal->colors.normalColor);
    EXPECT_EQ(panel->buttonPressedColor, normal->colors.pressedColor);
    // If the two colours were equal, Marks would take its first branch for all three buttons and
    // return "111" whatever the speed.
    EXPECT_NE(panel->buttonNormalColor, panel->buttonPressedColor);
    EXPECT_EQ(Marks(*panel), "010");

    driver.Click("bSpd3");
    EXPECT_EQ(Marks(*panel), "001");
    // The press reaches the open store at once; only the file lags behind. The default 0 differs
    // from 3, so a missing key fails too.
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameUserBeatSpeed, 0), 3);
    driver.Click("btnAdjustPlus");
    EXPECT_EQ(SaveFile(), before) << "nothing is written before the panel closes";

    driver.Click("btnBack");
    EXPECT_FALSE(Shown("PanelSettings"));
    EXPECT_NE(SaveFile(), before);
    const EJSaveData::SaveDataBase& open = EJSaveData::savedatabase();
    // A second store object on the same path reads what was written. The open one would return 3
    // and 1 even if nothing had reached the disk.
    const EJSaveData::SaveDataBase onDisk(open.Path(), open.FileName());
    EXPECT_EQ(onDisk.GetInt(SaveKey::gameUserBeatSpeed, 0), 3);
    EXPECT_EQ(onDisk.GetInt(SaveKey::adjustFrame, 0), 1);
}

TEST_F(SettingsPanelTest, ASpeedOutsideOneToThreeMarksNoneWithALogLine) {
    // One value above the range and one below it. Escape must close the first panel before the
    // second round opens another.
    for (const int stored : {7, 0}) {
        SCOPED_TRACE(stored);
        EJSaveData::SetInt(SaveKey::gameUserBeatSpeed, stored);
        // The capture starts before Open, since the line is logged while the panel is being shown.
        DebugCapture log;
        SettingsPanel* panel = Open();
        EXPECT_EQ(Marks(*panel), "000");
        ASSERT_EQ(log.Count("stored note speed " + std::to_string(stored)), 1);
        EXPECT_EQ(log.lines().back().level, LogLevel::Error);
        driver.PressKey(KeyCode::Escape);  // Escape is Back
        EXPECT_FALSE(Shown("PanelSettings"));
        EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameUserBeatSpeed, 0), stored) << "showing changes nothing";
    }
}

TEST_F(SettingsPanelTest, TheTimingAdjustmentShowsFramesAndMillisecondsWithinFifteenFrames) {
    // A frame is 1/60 s: 3 frames are 50 ms, and -1 is -16.67 ms, rounded to -17. Positive values
    // carry a plus sign, zero none.
    const std::pair<int, const char*> texts[] = {
        {3, "+3 (50 ms)"}, {0, "0 (0 ms)"}, {-1, "-1 (-17 ms)"}, {15, "+15 (250 ms)"}, {-15, "-15 (-250 ms)"}};
    for (const auto& [frames, text] : texts) EXPECT_EQ(SettingsPanel::AdjustFrameText(frames), text);

    EJSaveData::SetInt(SaveKey::adjustFrame, 14);
    Open();
    EXPECT_EQ(TextOf("textAdjustFrame"), "+14 (233 ms)");
    driver.Click("btnAdjustPlus");
    // The first press goes from 14 to 15; this second one meets the upper limit and must leave 15.
    driver.Click("btnAdjustPlus");
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::adjustFrame, 0), 15);
    EXPECT_EQ(TextOf("textAdjustFrame"), "+15 (250 ms)");
    // Thirty presses lead from 15 down to -15, and the thirty-first must change nothing.
    for (int i = 0; i < 31; ++i) driver.Click("btnAdjustMinus");
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::adjustFrame, 0), -15);
}

TEST_F(SettingsPanelTest, VolumesActOnTheMixerAndAreKeptInThePreferencesOnBack) {
    // Set after the fixture has opened the store; a first use of the store later on would reload
    // the preferences and could lose this value.
    Prefs::SetFloat("volumeMusic", 0.4f);
    SettingsPanel* panel = Open();
    EXPECT_EQ(TextOf("textMusic"), "40%");
    EXPECT_EQ(TextOf("textMaster"), "100%");
    // The sliders count in percent, so 25 becomes 0.25 in the mixer. Index 0 is the master volume
    // and index 2 the effects.
    panel->volumeSliders[0]->SetValue(25);  // as a drag would
    panel->volumeSliders[2]->SetValue(0);
    EXPECT_FLOAT_EQ(AudioMixer::I().masterVolume(), 0.25f);
    EXPECT_FLOAT_EQ(AudioMixer::I().busVolume(AudioBus::Effects), 0.0f);
    EXPECT_EQ(TextOf("textMaster"), "25%");
    driver.Click("btnBack");
    // Reloading drops the values in memory, so the checks below see what Back stored. The default
    // 1 matches none of them, and the music volume must survive although its slider never moved.
    ASSERT_TRUE(Prefs::Reload());
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volumeMaster", 1), 0.25f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volumeEffects", 1), 0.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volumeMusic", 1), 0.4f);
}

TEST_F(SettingsPanelTest, TheRumbleSwitchWritesVibrationAndTheLinksOpenTheMakersPages) {
    Open();
    EXPECT_EQ(TextOf("textVibration"), "ON");
    driver.Click("btnVibration");
    // The default is the opposite of the expected value here and below, so a switch that writes
    // nothing fails.
    EXPECT_EQ(EJSaveData::GetInt("Vibration", 1), 0);
    EXPECT_EQ(TextOf("textVibration"), "OFF");
    driver.Click("btnVibration");
    EXPECT_EQ(EJSaveData::GetInt("Vibration", 0), 1);

    driver.Click("btnInformations");
    driver.Click("btnPrivacy");
    const std::vector<std::string> expected = {"https://example.com/korvane/info",
                                               "https://example.com/korvane/privacy"};
    EXPECT_EQ(Application::openedUrls(), expected);
    EXPECT_TRUE(Shown("PanelSettings")) << "the pages open beside the game";
}

TEST_F(SettingsPanelTest, TheLevelButtonsAreHiddenAndNothingPressesThem) {
    EJSaveData::SetInt(SaveKey::gameLevel, 2);
    Open();
    // The buttons still exist as fields of the panel, which another test reads colours from; what
    // must fail is finding them by name.
    for (const char* name : {"bGameEasy", "bGameNormal", "bGameHard", "bGameCrazy"}) {
        EXPECT_FALSE(Shown(name)) << name;
    }
    driver.Click("btnBack");
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::gameLevel, 0), 2);
}

class SettingsPanelJapaneseTest : public SettingsPanelTest {
protected:
    SettingsPanelJapaneseTest() : SettingsPanelTest("ja_JP.UTF-8") {}
};

TEST_F(SettingsPanelJapaneseTest, LabelsKeepTheLayoutsJapanese) {
    Open();
    EXPECT_EQ(TextOf("textSettingsHead"), "設定");
    EXPECT_EQ(TextOf("textVibration"), "オン");
    EXPECT_EQ(TextOf("textBtnBack"), "もどる");
}

}  // namespace
}  // namespace korvane::test
