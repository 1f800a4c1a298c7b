// The play scene's wordings come from its layouts in the device's language: the caption names the
// level and tap mode, or the mode itself where it is not a plain play, and the tap guide says what a
// hit is in the tap mode of the play.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/session/Game.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

std::string TextOf(const char* name) {
    engine::GameObject* found = engine::GameObject::Find(name);
    return found ? found->GetComponent<engine::Text>()->text : "(no " + std::string(name) + ")";
}

TEST(PlaySceneBuilderTest, CaptionAndTapGuideComeFromTheLayoutsInTheDevicesLanguage) {
    struct Case {
        Game::Mode mode;
        bool direct;
        const char* language;
        const char* caption;
        const char* guide;
    };
    const Case cases[] = {
        {Game::Mode::AutoGenerate, false, "en_US.UTF-8", "Plain Anywhere",
         "Press any key or click\nwhen a note meets its cell!"},
        {Game::Mode::AutoGenerate, true, "ja_JP.UTF-8", "ノーマル 直接",
         "ノーツが重なった枠を、\nそのキーかクリックで！"},
        {Game::Mode::EditPlay, true, "en_US.UTF-8", "Test Play",
         "Press the cell's key or click the cell\nwhen its note arrives!"},
        {Game::Mode::EditPlay, false, "ja_JP.UTF-8", "テストプレイ",
         "ノーツが枠に重なったら、\nキーを押すかクリック！"},
        {Game::Mode::EditStep, false, "en_US.UTF-8", "Step Edit",
         "Press any key or click\nwhen a note meets its cell!"},
        {Game::Mode::EditStep, false, "ja_JP.UTF-8", "ステップ編集",
         "ノーツが枠に重なったら、\nキーを押すかクリック！"},
    };
    for (const Case& c : cases) {
        PlaySceneSession::Options options;
        options.sheet = PlaySceneSession::TapSheet({2000}, 4000);
        options.directTap = c.direct;
        options.language = c.language;
        PlaySceneSession play(options);
        EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(c.mode));
        play.Load();
        ASSERT_TRUE(play.RunUntil([] { return Game::I != nullptr; }, 10));
        play.app().RunFrames(1);  // Game's Start writes the caption
        EXPECT_EQ(TextOf("textLevel"), c.caption) << c.language << " mode " << ToString(c.mode);
        EXPECT_EQ(TextOf("GuideTap"), c.guide) << c.language << " direct " << c.direct;
        EXPECT_EQ(TextOf("GuideHold"),
                  std::string(c.language).starts_with("ja") ? "押したまま線をなぞって！" : "Hold and follow the line!");
    }
}

}  // namespace
}  // namespace korvane::test
