// How the play session starts in the editor's three modes, on the real play scene: the sheet the
// playfield gets, auto play, the tallies, the caption and what the end of the sheet does.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/session/Game.h"
#include "game/session/GameNotes.h"
#include "game/session/LoadingPanel.h"
#include "game/video/TubePlayer.h"
#include "tests/support/PlaySceneSession.h"

namespace korvane::test {
namespace {

constexpr const char* editSheet = "2,1000,1,1,0,0,  2,1500,2,1,0,0,  1,3000,0,0,0,0,  ";

struct ModeStart {
    Game::Mode mode;
    int autoPlay;
    size_t sheetSize;  // the playfield's array
    bool tallies;
    const char* caption;
    bool resultAtEnd;  // the end of the sheet opens the result screen
    bool editorTold;   // the end of the sheet is handed to the editor scene
};

class EditModesStartTest : public ::testing::TestWithParam<ModeStart> {};

TEST_P(EditModesStartTest, StartsAsTheModeSays) {
    const ModeStart& c = GetParam();
    PlaySceneSession play(PlaySceneSession::Options{});
    VideoNotesData edit;
    edit.vid = "korvDemo001";
    edit.csvNotes = editSheet;
    ASSERT_TRUE(edit.SaveEdit());
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(c.mode));
    ASSERT_TRUE(play.Start());
    bool editorTold = false;
    Game::I->onEditFinished = [&editorTold] { editorTold = true; };
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::autoPlay, -1), c.autoPlay);
    ASSERT_TRUE(Game::I->gameNotes->notes);
    EXPECT_EQ(Game::I->gameNotes->notes->size(), c.sheetSize);
    EXPECT_EQ(Game::I->resultPoints.has_value(), c.tallies);
    EXPECT_EQ(Game::I->textLevel->text, c.caption);
    play.RunUntilSec(3.6f);
    EXPECT_EQ(play.ResultShown(), c.resultAtEnd);
    EXPECT_EQ(editorTold, c.editorTold);
}

INSTANTIATE_TEST_SUITE_P(Modes, EditModesStartTest,
                         ::testing::Values(
                             // The recorder: an empty array to write, no tallies; it ends only with the video.
                             ModeStart{Game::Mode::Edit, 0, static_cast<size_t>(GameNotes::maxNoteCount), false,
                                       "Create", false, false},
                             // The step editor watches the edit sheet play itself.
                             ModeStart{Game::Mode::EditStep, 1, 3, true, "Step Edit", false, true},
                             // The test play is a play of the edit sheet with its result.
                             ModeStart{Game::Mode::EditPlay, 0, 3, true, "Test Play", true, false}),
                         [](const ::testing::TestParamInfo<ModeStart>& info) { return ToString(info.param.mode); });

}  // namespace
}  // namespace korvane::test
