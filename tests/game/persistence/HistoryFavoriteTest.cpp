/*
 * Checks the play history and the favourites together with the video records they keep alive. Both
 * lists hold 30 entries, newest first, and a record goes when its video leaves one list without
 * being in the other. The tests create records first, then fill the lists until one drops out, and
 * look at both the record's store key and its sheet file.
 */
#include "game/persistence/HistoryFavorite.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/persistence/EJSaveData.h"
#include "game/persistence/VideoNotesData.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Saves a record with notes, which creates the store key and the sheet file. A failed assertion
// here leaves this helper, not the calling test.
void MakeRecord(const std::string& vid) {
    VideoNotesData record;
    record.vid = vid;
    record.csvNotes = "2,1500,1,2,3,0,  1,60000,0,0,0,0,  ";
    ASSERT_TRUE(record.Save());
}

std::string Vid(int n) { return "v" + std::to_string(n); }

TEST(HistoryFavoriteTest, AddingMovesToTheFrontAndSaves) {
    test::FreshSaveStore store;
    HistoryFavorite lists = HistoryFavorite::GetInstance();
    ASSERT_TRUE(lists.AddHistory("a"));
    ASSERT_TRUE(lists.AddHistory("b"));
    // "a" is already listed, so it moves to the front instead of appearing twice.
    ASSERT_TRUE(lists.AddHistory("a"));
    store.Restart();
    EXPECT_EQ(HistoryFavorite::GetInstance().history, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(EJSaveData::GetString("playHistory"), R"({"history":["a","b"],"favorites":[]})");
}

TEST(HistoryFavoriteTest, ThirtyFirstVideoDropsTheOldestRecordUnlessItIsAFavourite) {
    test::FreshSaveStore store;
    HistoryFavorite lists;
    for (int n = 0; n < 31; ++n) MakeRecord(Vid(n));
    ASSERT_TRUE(lists.SetFavorite(Vid(1), true));
    // Fills the history with v0 to v29, exactly 30, so that the next video pushes one out.
    for (int n = 0; n < 30; ++n) ASSERT_TRUE(lists.AddHistory(Vid(n)));
    ASSERT_TRUE(lists.AddHistory(Vid(30)));  // v0 falls out: not a favourite
    EXPECT_EQ(lists.history.size(), 30u);
    EXPECT_EQ(lists.history.front(), Vid(30));
    EXPECT_FALSE(VideoNotesData::Exist(Vid(0)));
    // Only the store key goes; the sheet file stays until that video's record is saved again.
    EXPECT_TRUE(fs::exists(VideoNotesData::GetCsvNotesPath(Vid(0))));
    MakeRecord(Vid(31));
    ASSERT_TRUE(lists.AddHistory(Vid(31)));  // v1 falls out but is a favourite
    EXPECT_FALSE(lists.IsInHistory(Vid(1)));
    EXPECT_TRUE(VideoNotesData::Exist(Vid(1)));
    // Loading the notes as well shows that the sheet file was kept, not just the key.
    EXPECT_TRUE(VideoNotesData::Load(Vid(1)).HasNotes());
}

TEST(HistoryFavoriteTest, UnlikingDeletesTheRecordOnlyOutsideTheHistory) {
    test::FreshSaveStore store;
    HistoryFavorite lists;
    MakeRecord("played");
    MakeRecord("liked");
    ASSERT_TRUE(lists.AddHistory("played"));
    ASSERT_TRUE(lists.SetFavorite("played", true));
    ASSERT_TRUE(lists.SetFavorite("liked", true));
    // Still in the history, so the record stays. "liked" was never played, and its record goes
    // with the next call.
    ASSERT_TRUE(lists.SetFavorite("played", false));
    ASSERT_TRUE(lists.SetFavorite("liked", false));
    EXPECT_TRUE(VideoNotesData::Exist("played"));
    EXPECT_TRUE(fs::exists(VideoNotesData::GetCsvNotesPath("played")));
    EXPECT_FALSE(VideoNotesData::Exist("liked"));
    EXPECT_FALSE(fs::exists(VideoNotesData::GetCsvNotesPath("liked")));
    EXPECT_TRUE(lists.favorites.empty());
}

TEST(HistoryFavoriteTest, ThirtyFirstFavouriteEvictsTheOldestAndItsRecordOutsideTheHistory) {
    test::FreshSaveStore store;
    HistoryFavorite lists;
    for (int n = 0; n < 32; ++n) MakeRecord(Vid(n));
    ASSERT_TRUE(lists.AddHistory(Vid(1)));
    // The 31st favourite, v30, pushes out v0.
    for (int n = 0; n < 31; ++n) ASSERT_TRUE(lists.SetFavorite(Vid(n), true));
    EXPECT_EQ(lists.favorites.size(), 30u);
    EXPECT_FALSE(lists.IsFavorite(Vid(0)));
    EXPECT_FALSE(VideoNotesData::Exist(Vid(0)));
    // Unlike a video falling out of the history, an evicted favourite loses its sheet file as
    // well.
    EXPECT_FALSE(fs::exists(VideoNotesData::GetCsvNotesPath(Vid(0))));
    ASSERT_TRUE(lists.SetFavorite(Vid(31), true));  // v1 is evicted but is in the history
    EXPECT_FALSE(lists.IsFavorite(Vid(1)));
    EXPECT_TRUE(VideoNotesData::Exist(Vid(1)));
}

}  // namespace
}  // namespace korvane
