// Every panel of a play and the playfield's HUD, in an upright and a landscape window and in both languages: each drawn
// element lies on the screen and each label's text fits its box.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/session/LoadingPanel.h"
#include "tests/support/LayoutChecks.h"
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
    test::ExpectOnScreenAndFitting("LoadingPanel", GetParam().width, GetParam().height);
    LoadingPanel::I->OnPlay(1);
    ASSERT_TRUE(play.RunUntil([] { return !LoadingPanel::I; }, 60));
    play.app().RunFrames(30);
    // The playfield's HUD, with the texts of its guides (shown after the first misses) in their boxes.
    test::ExpectOnScreenAndFitting("PlayGMXHud", GetParam().width, GetParam().height);

    play.driver().PressKey(engine::KeyCode::Escape);
    play.app().RunFrames(2);
    test::ExpectOnScreenAndFitting("PausePanel", GetParam().width, GetParam().height);
    play.driver().PressKey(engine::KeyCode::Escape);
    play.app().RunFrames(2);

    ASSERT_TRUE(play.RunUntil([] { return Active("GameOverPanel"); }, 60 * 20));
    play.app().RunFrames(95);  // the buttons come after 1.5 s
    ASSERT_TRUE(Active("bContinue"));
    test::ExpectOnScreenAndFitting("GameOverPanel", GetParam().width, GetParam().height);
    play.driver().Click("bContinue");
    play.app().RunFrames(1);
    test::ExpectOnScreenAndFitting("GetReadyPanel", GetParam().width, GetParam().height);
}

TEST_P(PlayPanelsLayoutTest, TheRevealedResultScreen) {
    PlaySceneSession play(Options(true));
    ASSERT_TRUE(play.Start());
    ASSERT_TRUE(play.RunUntil([&] { return play.ResultShown(); }, 60 * 15));
    // Six items 0.2 s apart, then the grade and the buttons 0.4 s later.
    ASSERT_TRUE(play.RunUntil([] { return Active("buttonNext"); }, 300));
    test::ExpectOnScreenAndFitting("ResultPanel", GetParam().width, GetParam().height);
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
