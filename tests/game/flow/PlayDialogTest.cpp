// A dialog opened during a play lies on the play scene's "Canvas", over its panels, and holds the
// back key: Escape answers the dialog and does not also pause the play.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/KeyCode.h"
#include "game/services/DialogStack.h"
#include "game/services/MessagePanel.h"
#include "game/session/GameBehaviour.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane {
namespace {

using test::PlaySceneSession;

bool Active(const char* name) { return engine::GameObject::Find(name) != nullptr; }

TEST(PlayDialogTest, TheBackKeyAnswersTheDialogBeforeItPausesThePlay) {
    PlaySceneSession::Options options;
    options.sheet = PlaySceneSession::TapSheet({15000}, 20000);
    PlaySceneSession play(options);
    ASSERT_TRUE(play.Start());
    play.app().RunFrames(5);

    int noes = 0;
    MessagePanel* panel = MessagePanel::CreateYesNo("Quit", "Quit this play?", "Yes", nullptr, "No", [&] { ++noes; });
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent()->gameObject()->name, "Canvas");
    play.app().RunFrames(1);
    play.driver().PressKey(engine::KeyCode::Escape);
    play.app().RunFrames(2);
    EXPECT_EQ(noes, 1);
    EXPECT_FALSE(Active("PanelMessage"));
    EXPECT_FALSE(Active("PausePanel"));
    EXPECT_FALSE(GameBehaviour::pause());

    // With the dialog gone the same key pauses again.
    play.driver().PressKey(engine::KeyCode::Escape);
    play.app().RunFrames(2);
    EXPECT_TRUE(Active("PausePanel"));
    EXPECT_FALSE(DialogStack::IsOpen());
}

}  // namespace
}  // namespace korvane
