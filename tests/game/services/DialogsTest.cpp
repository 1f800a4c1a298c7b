// The common dialogs driven as a player would: touches on their named buttons and the Return and
// Escape keys, frame by frame on the headless backend, over a scene's "Canvas".
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/DialogStack.h"
#include "game/services/JpEnText.h"
#include "game/services/MessagePanel.h"
#include "game/services/NetErrorPanel.h"
#include "game/services/UiSound.h"
#include "game/services/WaitMaskPanel.h"
#include "game/session/KeyBinder.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {
namespace {

using Effect = UiSound::Effect;

class DialogsTest : public ::testing::Test {
protected:
    explicit DialogsTest(const std::string& language = "en_US.UTF-8") : app(1.0 / 60, 540, 960, language) {
        JpEnText::Register();
        MessagePanel::Register();
        WaitMaskPanel::Register();
        NetErrorPanel::Register();
        canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        UiSound::player = [this](Effect e, float volume, float pitch) {
            sounds.push_back(e);
            EXPECT_FLOAT_EQ(volume, 0.9f);
            EXPECT_FLOAT_EQ(pitch, 1.0f);
        };
        app.RunFrames(1);
    }
    ~DialogsTest() override {
        UiSound::player = nullptr;
        Application::SetReachabilityOverride(-1);
        Time::SetTimeScale(1);
    }

    static bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
    static std::string TextOf(const char* name) { return TestDriver::Find(name)->GetComponent<Text>()->text; }
    // A back button pressed by Escape, as the pause button is, on a canvas drawn over the dialogs'
    // (as the play scene's head-up display may be), so that only the dialogs' hold on the keys keeps
    // it from going back.
    Button* BackButton(int* presses) {
        GameObject* hud = GameObject::CreateWith<RectTransform>("Hud");
        hud->AddComponent<Canvas>()->sortingOrder = 10;
        GameObject* go = GameObject::CreateWith<RectTransform>("btnBack", hud->transform());
        go->transformAs<RectTransform>()->SetSizeDelta({120, 80});
        go->AddComponent<Image>();
        auto* button = go->AddComponent<Button>();
        button->onClick.AddListener([presses] { ++*presses; });
        go->AddComponent<KeyBinder>();
        return button;
    }

    HeadlessApp app;
    TestDriver driver{app};
    GameObject* canvas = nullptr;
    std::vector<Effect> sounds;
};

TEST_F(DialogsTest, OneActionShowsItsTextsAndANullCallbackJustCloses) {
    MessagePanel* panel = MessagePanel::CreateOneAction("Search Error", "timeout\nline 2", "Retry", nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());
    app.RunFrames(1);
    EXPECT_EQ(TextOf("headLine"), "Search Error");
    EXPECT_EQ(TextOf("message"), "timeout\nline 2");
    EXPECT_EQ(TextOf("btnActionText"), "Retry");
    EXPECT_FALSE(Shown("btnOk"));
    EXPECT_FALSE(Shown("btnNo"));
    EXPECT_TRUE(DialogStack::IsOpen());
    driver.Click("btnAction");
    EXPECT_FALSE(Shown("PanelMessage"));
    EXPECT_EQ(DialogStack::openCount(), 0);
}

TEST_F(DialogsTest, EachButtonRunsItsOwnCallbackOnceThenCloses) {
    for (const char* pressed : {"btnOk", "btnNo"}) {
        std::vector<std::string> calls;
        MessagePanel::CreateYesNo(
            "Delete", "Delete this beat?", "Yes", [&] { calls.push_back("ok"); }, "No", [&] { calls.push_back("no"); });
        app.RunFrames(1);
        EXPECT_FALSE(Shown("btnAction"));
        EXPECT_EQ(TextOf("btnOkText"), "Yes");
        EXPECT_EQ(TextOf("btnNoText"), "No");
        driver.Click(pressed);
        app.RunFrames(2);
        EXPECT_EQ(calls, std::vector<std::string>{pressed == std::string("btnOk") ? "ok" : "no"}) << pressed;
        EXPECT_FALSE(Shown("PanelMessage")) << pressed;
    }
}

TEST_F(DialogsTest, TheLaterOfTwoOverlappingDialogsTakesTheClickAndTheKeys) {
    std::vector<int> calls;
    MessagePanel::CreateOneAction("First", "", "OK", [&] { calls.push_back(1); });
    MessagePanel* second = MessagePanel::CreateOneAction("Second", "", "OK", [&] { calls.push_back(2); });
    app.RunFrames(1);
    EXPECT_EQ(canvas->transform()->GetChild(canvas->transform()->childCount() - 1), second->transform());
    driver.TouchAt(TestDriver::ScreenCenter("btnAction"));  // both buttons lie there
    app.RunFrames(1);
    EXPECT_EQ(calls, std::vector<int>{2});
    EXPECT_EQ(DialogStack::openCount(), 1);
    // One Return closes one dialog: the first one is not also pressed in the same frame.
    MessagePanel::CreateOneAction("Third", "", "OK", [&] { calls.push_back(3); });
    app.RunFrames(1);
    driver.PressKey(KeyCode::Return);
    app.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
    driver.PressKey(KeyCode::Return);
    app.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(DialogStack::openCount(), 0);
}

// Return presses the first or only button, Escape the second of two and nothing on one; a back
// button under a dialog is never pressed by the key the dialog has.
TEST_F(DialogsTest, ReturnAndEscapeAnswerTheDialogNotTheSceneBehindIt) {
    struct Case {
        bool twoButtons;
        KeyCode key;
        std::string expected;  // the callback run, "" for none (the dialog stays)
    };
    int backPresses = 0;
    BackButton(&backPresses);
    std::string called;  // outlives the loop: the last dialog stays open after it
    for (const Case& c : {Case{true, KeyCode::Return, "ok"}, Case{true, KeyCode::Escape, "no"},
                          Case{false, KeyCode::Return, "action"}, Case{false, KeyCode::Escape, ""}}) {
        called.clear();
        if (c.twoButtons)
            MessagePanel::CreateYesNo(
                "H", "M", "Yes", [&] { called = "ok"; }, "No", [&] { called = "no"; });
        else MessagePanel::CreateOneAction("H", "M", "OK", [&] { called = "action"; });
        app.RunFrames(1);
        driver.PressKey(c.key);
        app.RunFrames(2);
        EXPECT_EQ(called, c.expected) << c.twoButtons << " " << int(c.key);
        EXPECT_EQ(Shown("PanelMessage"), c.expected.empty()) << c.twoButtons << " " << int(c.key);
        EXPECT_EQ(backPresses, 0) << c.twoButtons << " " << int(c.key);
    }
    // The one-button dialog still waits for its button; afterwards the back key goes back again.
    driver.Click("btnAction");
    driver.PressKey(KeyCode::Escape);
    app.RunFrames(1);
    EXPECT_EQ(backPresses, 1);
}

TEST_F(DialogsTest, NetworkDialogStaysOfflineAndRunsTheStepOnceWhenBack) {
    Application::SetReachabilityOverride(0);
    int steps = 0;
    EXPECT_TRUE(NetErrorPanel::CheckNet([&] { ++steps; }));
    app.RunFrames(1);
    EXPECT_EQ(TextOf("textHead"), "Network Error");
    EXPECT_EQ(TextOf("textNext"), "Retry");
    driver.Click("btnNext");
    driver.PressKey(KeyCode::Return);
    app.RunFrames(1);
    EXPECT_TRUE(Shown("NetErrorPanel"));
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(sounds, (std::vector<Effect>{Effect::Error, Effect::Error}));

    Application::SetReachabilityOverride(1);
    driver.Click("btnNext");
    app.RunFrames(2);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(Shown("NetErrorPanel"));
    EXPECT_EQ(sounds.back(), Effect::OK);
    EXPECT_EQ(DialogStack::openCount(), 0);
}

TEST_F(DialogsTest, CheckNetOnlineRunsTheStepAtOnceAndShowsNothing) {
    Application::SetReachabilityOverride(1);
    int steps = 0;
    EXPECT_FALSE(NetErrorPanel::CheckNet([&] { ++steps; }));
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(NetErrorPanel::CheckNet(nullptr));
    app.RunFrames(1);
    EXPECT_FALSE(Shown("NetErrorPanel"));
    EXPECT_TRUE(sounds.empty());
}

TEST_F(DialogsTest, NetworkDialogCloseAndEscapeDropTheWaitingStep) {
    Application::SetReachabilityOverride(0);
    int steps = 0, backPresses = 0;
    BackButton(&backPresses);
    for (bool byKey : {false, true}) {
        NetErrorPanel::CheckNet([&] { ++steps; });
        app.RunFrames(1);
        if (byKey) driver.PressKey(KeyCode::Escape);
        else driver.Click("btnClose");
        app.RunFrames(2);
        EXPECT_FALSE(Shown("NetErrorPanel")) << byKey;
    }
    Application::SetReachabilityOverride(1);
    app.RunFrames(2);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(backPresses, 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(DialogsTest, TimedMaskGoesAfterItsRealTimeWhileTheGameIsPaused) {
    Time::SetTimeScale(0);
    const float start = Time::realtimeSinceStartup();
    const float gameTime = Time::time();
    ASSERT_NE(WaitMaskPanel::Create(1.5f), nullptr);
    WaitMaskPanel::Create(0);  // stays until its creator removes it
    std::vector<std::string> dots;
    driver.RunUntil(
        [&] {
            if (GameObject* mask = GameObject::Find("PanelWaitMask")) {
                const std::string& shown = mask->GetComponentInChildren<Text>()->text;
                if (dots.empty() || dots.back() != shown) dots.push_back(shown);
            }
            return Time::realtimeSinceStartup() - start >= 1.4f;
        },
        200);
    EXPECT_EQ(DialogStack::openCount(), 2);
    app.RunFrames(12);  // to 1.6 s
    EXPECT_EQ(DialogStack::openCount(), 1);
    EXPECT_TRUE(DialogStack::IsOpen());
    EXPECT_EQ(Time::time(), gameTime);  // the game stood still throughout
    ASSERT_GE(dots.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(dots.begin(), dots.begin() + 4),
              (std::vector<std::string>{".", "..", "...", "."}));
}

TEST_F(DialogsTest, AMaskOverADialogHoldsItsKeysAndTouches) {
    int actions = 0;
    MessagePanel::CreateOneAction("H", "M", "OK", [&] { ++actions; });
    WaitMaskPanel* mask = WaitMaskPanel::Create(0);
    app.RunFrames(1);
    driver.PressKey(KeyCode::Return);
    driver.TouchAt(TestDriver::ScreenCenter("btnAction"));
    app.RunFrames(1);
    EXPECT_EQ(actions, 0);
    Object::Destroy(mask->gameObject());
    app.RunFrames(1);
    driver.PressKey(KeyCode::Return);
    EXPECT_EQ(actions, 1);
}

TEST_F(DialogsTest, NoCanvasNoDialog) {
    Object::Destroy(canvas);
    app.RunFrames(1);
    EXPECT_EQ(MessagePanel::CreateOneAction("H", "M", "OK", nullptr), nullptr);
    EXPECT_EQ(WaitMaskPanel::Create(1), nullptr);
    EXPECT_EQ(NetErrorPanel::Create(nullptr), nullptr);
    EXPECT_FALSE(DialogStack::IsOpen());
}

class DialogsJapaneseTest : public DialogsTest {
protected:
    DialogsJapaneseTest() : DialogsTest("ja_JP.UTF-8") {}
};

TEST_F(DialogsJapaneseTest, NetworkDialogSpeaksJapaneseButItsHeadStaysEnglish) {
    Application::SetReachabilityOverride(0);
    NetErrorPanel::Create(nullptr);
    app.RunFrames(1);
    EXPECT_EQ(TextOf("textNext"), "リトライ");
    EXPECT_EQ(TextOf("textHead"), "Network Error");
    EXPECT_NE(TextOf("textMessage").find("インターネット"), std::string::npos);
}

}  // namespace
}  // namespace korvane::test
