// The start of a play from a selection, as the level dialog and `korvane play` make it: the record, the
// session settings the play scene reads, the history, and a replaced sheet that is kept.
#include <gtest/gtest.h>

#include "engine/core/DataFile.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/session/PlaySetup.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

PlaySelection Selection() {
    PlaySelection selection;
    selection.vid = "dQw4w9WgXcQ";
    selection.title = "Night drive";
    selection.sec = 95;
    selection.level = Game::Level::Hard;
    selection.directTap = true;
    return selection;
}

TEST(PlaySetupTest, WritesTheSessionAndMakesTheRecordOnce) {
    test::FreshSaveStore store;
    ASSERT_TRUE(PlaySetup::WriteSession(Selection()).ok);
    store.Restart();  // saved to disk
    EXPECT_EQ(Game::GetVid(), "dQw4w9WgXcQ");
    EXPECT_EQ(Game::GetGameMode(), Game::Mode::AutoGenerate);
    EXPECT_EQ(Game::GetLevel(), Game::Level::Hard);
    EXPECT_TRUE(Game::GetDirectTap());
    EXPECT_EQ(Game::GetPlayGameSceneName(), "PlayGMXScene");
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vTitle), "Night drive");
    EXPECT_EQ(VideoNotesData::Load("dQw4w9WgXcQ").sec, 95);
    EXPECT_TRUE(HistoryFavorite::GetInstance().IsInHistory("dQw4w9WgXcQ"));
    EXPECT_FALSE(HistoryFavorite::GetInstance().IsFavorite("dQw4w9WgXcQ"));

    // A record keeps its own title; the level dialog's start also likes the video.
    PlaySelection again = Selection();
    again.title = "Another title";
    again.addToFavorites = true;
    ASSERT_TRUE(PlaySetup::WriteSession(again).ok);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vTitle), "Night drive");
    EXPECT_TRUE(HistoryFavorite::GetInstance().IsFavorite("dQw4w9WgXcQ"));

    // A community beat brings its own sheet: the video gets no record for it.
    PlaySelection community = Selection();
    community.vid = "M7lc1UVf-VE";
    community.mode = Game::Mode::UGCBeat;
    ASSERT_TRUE(PlaySetup::WriteSession(community).ok);
    EXPECT_EQ(Game::GetGameMode(), Game::Mode::UGCBeat);
    EXPECT_EQ(EJSaveData::GetString(SaveKey::vTitle), "Night drive");
    EXPECT_FALSE(VideoNotesData::Exist("M7lc1UVf-VE"));
}

TEST(PlaySetupTest, AReplacementSheetKeepsTheStoredOneAndATextWithoutRecordsChangesNothing) {
    test::FreshSaveStore store;
    PlaySelection first = Selection();
    first.replacementSheet = "2,1000,0,1,0,0,  1,5000,0,0,0,0,  ";
    ASSERT_TRUE(PlaySetup::WriteSession(first).backupFile.empty()) << "nothing to keep yet";

    PlaySelection notASheet = Selection();
    notASheet.replacementSheet = "not a sheet at all";
    const PlaySetup::Result rejected = PlaySetup::WriteSession(notASheet);
    EXPECT_FALSE(rejected.ok);
    EXPECT_TRUE(rejected.sheetRejected);
    EXPECT_EQ(VideoNotesData::Load("dQw4w9WgXcQ").csvNotes, *first.replacementSheet);

    PlaySelection second = Selection();
    second.replacementSheet = "2,2000,1,1,0,0,  1,6000,0,0,0,0,  ";
    const PlaySetup::Result replaced = PlaySetup::WriteSession(second);
    ASSERT_TRUE(replaced.ok) << replaced.error;
    EXPECT_EQ(VideoNotesData::Load("dQw4w9WgXcQ").csvNotes, *second.replacementSheet);
    ASSERT_FALSE(replaced.backupFile.empty());
    EXPECT_EQ(engine::DataFile::ReadAll(replaced.backupFile).value_or(""), *first.replacementSheet);
}

}  // namespace
}  // namespace korvane
