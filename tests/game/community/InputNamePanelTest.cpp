// The name dialog driven as a player would, without a server: typed names, the OK button and the
// error sound.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/community/InputNamePanel.h"
#include "game/services/DialogStack.h"
#include "game/services/JpEnText.h"
#include "game/services/UiSound.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

// Types each name into a fresh dialog, presses OK and checks one of two outcomes. A taken name
// reaches the callback once, unchanged, and closes the dialog silently; a refused one plays the
// error sound and leaves the dialog open. Each case builds its own app, canvas and registrations,
// so nothing carries over from the case before.
TEST(InputNamePanelTest, OnlyANameOfThreeUnitsThatIsNotBlankIsTaken) {
    struct Case {
        std::optional<std::string> typed;  // none: OK without editing the field
        bool taken;
    };
    // Length is counted in UTF-16 units and not in bytes: 名前だ has nine bytes but three units and
    // is taken, while ab has two and is refused. Three blanks are long enough and fail for being
    // blank.
    const Case cases[] = {
        {std::nullopt, false},
        {"", false},
        {"ab", false},
        {"   ", false},
        {" \t  ", false},
        {"abc", true},
        {"名前だ", true},
        {"\xF0\xA0\xAE\xB7"
         "a",
         true},          // a character beyond the basic plane counts twice
        {"  ab", true},  // white space counts once there is more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(not edited)"));
        HeadlessApp app;
        TestDriver driver(app);
        JpEnText::Register();
        InputNamePanel::Register();
        GameObject::CreateWith<RectTransform>("Canvas")->AddComponent<Canvas>();
        std::vector<UiSound::Effect> sounds;
        // Volume and pitch are checked inside the player, so they are tested only when a sound is
        // played.
        UiSound::player = [&](UiSound::Effect e, float volume, float pitch) {
            sounds.push_back(e);
            EXPECT_FLOAT_EQ(volume, 0.9f);
            EXPECT_FLOAT_EQ(pitch, 1.0f);
        };
        std::vector<std::string> entered;
        ASSERT_NE(InputNamePanel::Create([&](const std::string& name) { entered.push_back(name); }), nullptr);
        app.RunFrames(1);
        EXPECT_TRUE(DialogStack::IsOpen());
        if (c.typed) driver.TypeInto("inputField", *c.typed);
        driver.Click("buttonOK");
        app.RunFrames(1);
        if (c.taken) {
            // The name arrives as typed, so the leading blanks of the last case are kept.
            EXPECT_EQ(entered, std::vector<std::string>{*c.typed});
            EXPECT_TRUE(sounds.empty());
            EXPECT_EQ(GameObject::Find("PanelInputName"), nullptr);
        } else {
            EXPECT_TRUE(entered.empty());
            EXPECT_EQ(sounds, std::vector<UiSound::Effect>{UiSound::Effect::Error});
            EXPECT_NE(GameObject::Find("PanelInputName"), nullptr);
        }
        // The player holds references to locals of this round, so it is removed before they go out
        // of scope.
        UiSound::player = nullptr;
    }
}

}  // namespace
}  // namespace korvane::test
