// Every panel of a play and the playfield's HUD, in an upright and a landscape window and in both languages: each drawn
// element lies on the screen and each label's text fits its box.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/session/LoadingPanel.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane {
namespace {

using engine::GameObject;
using engine::Text;
using test::PlaySceneSession;

struct Window {
    int width, height;
    const char* language;
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.width << "x" << w.height << " " << w.language; }

bool Active(std::string_view name) { return GameObject::Find(name) != nullptr; }

// Checks the drawn elements under the panel `panelName` in the window.
void ExpectOnScreenAndFitting(std::string_view panelName, const Window& window) {
    GameObject* panel = GameObject::Find(panelName);
    ASSERT_NE(panel, nullptr) << panelName;
    std::vector<engine::Transform*> open = {panel->transform()};
    int checked = 0;
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        for (engine::Transform* child : t->children())
            if (child->gameObject()->activeSelf()) open.push_back(child);
        auto* graphic = t->gameObject()->GetComponent<engine::Graphic>();
        auto* rt = dynamic_cast<engine::RectTransform*>(t);
        if (!graphic || !rt) continue;
        ++checked;
        const std::string& name = t->gameObject()->name;
        engine::Vector2 c[4];
        engine::Canvas::ScreenCorners(*rt, c);
        EXPECT_GE(c[0].x, -1.0f) << name;
        EXPECT_GE(c[0].y, -1.0f) << name;
        EXPECT_LE(c[2].x, window.width + 1.0f) << name;
        EXPECT_LE(c[2].y, window.height + 1.0f) << name;
        auto* text = dynamic_cast<Text*>(graphic);
        if (!text || text->text.empty()) continue;
        // A line wider than its box is cut or wraps; a wrapped text must still fit the box's height.
        const engine::Rect box = rt->rect();
        if (text->preferredWidth() <= box.width + 1) continue;
        EXPECT_EQ(text->horizontalOverflow, Text::Overflow::Wrap)
            << name << ": \"" << text->text << "\" is wider than its box";
        EXPECT_LE(text->preferredHeight(), box.height + 1) << name << ": \"" << text->text << "\" wraps out of its box";
    }
    EXPECT_GT(checked, 2) << panelName;
}

class PlayPanelsLayoutTest : public ::testing::TestWithParam<Window> {
protected:
    PlaySceneSession::Options Options(bool autoPlay) const {
        PlaySceneSession::Options options;
        std::vector<int> taps;
        for (int ms = 1000; ms <= 9000; ms += 400) taps.push_back(ms);
        options.sheet = PlaySceneSession::TapSheet(taps, autoPlay ? 9500 : 20000);
        options.autoPlay = autoPlay;
        options.screenWidth = GetParam().width;
        options.screenHeight = GetParam().height;
        options.language = GetParam().language;
        return options;
    }
};

TEST_P(PlayPanelsLayoutTest, LoadingPauseGameOverAndCountdown) {
    PlaySceneSession play(Options(false));
    play.Load();
    ASSERT_TRUE(play.RunUntil([] { return LoadingPanel::I && LoadingPanel::I->actionOnPlay; }, 900));
    play.app().RunFrames(1);
    ExpectOnScreenAndFitting("LoadingPanel", GetParam());
    LoadingPanel::I->OnPlay(1);
    ASSERT_TRUE(play.RunUntil([] { return !LoadingPanel::I; }, 60));
    play.app().RunFrames(30);
    // The playfield's HUD, with the texts of its guides (shown after the first misses) in their boxes.
    ExpectOnScreenAndFitting("PlayGMXHud", GetParam());

    play.driver().PressKey(engine::KeyCode::Escape);
    play.app().RunFrames(2);
    ExpectOnScreenAndFitting("PausePanel", GetParam());
    play.driver().PressKey(engine::KeyCode::Escape);
    play.app().RunFrames(2);

    ASSERT_TRUE(play.RunUntil([] { return Active("GameOverPanel"); }, 60 * 20));
    play.app().RunFrames(95);  // the buttons come after 1.5 s
    ASSERT_TRUE(Active("bContinue"));
    ExpectOnScreenAndFitting("GameOverPanel", GetParam());
    play.driver().Click("bContinue");
    play.app().RunFrames(1);
    ExpectOnScreenAndFitting("GetReadyPanel", GetParam());
}

TEST_P(PlayPanelsLayoutTest, TheRevealedResultScreen) {
    PlaySceneSession play(Options(true));
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 15));
    // Six items 0.2 s apart, then the grade and the buttons 0.4 s later.
    ASSERT_TRUE(play.RunUntil([] { return Active("buttonNext"); }, 300));
    ExpectOnScreenAndFitting("ResultPanel", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, PlayPanelsLayoutTest,
                         ::testing::Values(Window{540, 960, "en_US.UTF-8"}, Window{540, 960, "ja_JP.UTF-8"},
                                           Window{960, 540, "en_US.UTF-8"}, Window{960, 540, "ja_JP.UTF-8"}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    std::string(info.param.language).substr(0, 2);
                         });

}  // namespace
}  // namespace korvane
