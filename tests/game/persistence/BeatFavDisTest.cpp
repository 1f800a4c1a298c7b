/*
 * Checks the liked, disliked and played lists of beats through the save store. The setters are
 * followed by a store restart with no separate save, so what is read back shows that they saved by
 * themselves. Each test needs its own fresh store, made before the lists are touched.
 */
#include "game/persistence/BeatFavDis.h"

#include <gtest/gtest.h>

#include "game/persistence/EJSaveData.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

using Ids = std::vector<std::string>;

TEST(BeatFavDisTest, LikingAndDislikingExcludeEachOther) {
    test::FreshSaveStore store;
    BeatFavDis beats = BeatFavDis::GetInstance();
    ASSERT_TRUE(beats.SetFavorites("b1", true));
    ASSERT_TRUE(beats.SetDislikes("b1", true));
    EXPECT_TRUE(beats.IsInDislikes("b1"));
    EXPECT_FALSE(beats.IsInFavorites("b1"));
    ASSERT_TRUE(beats.SetFavorites("b1", true));
    EXPECT_FALSE(beats.IsInDislikes("b1"));
    // Unliking just takes b1 out; it does not put it back among the dislikes, as the empty lists
    // below show.
    ASSERT_TRUE(beats.SetFavorites("b1", false));
    EXPECT_FALSE(beats.IsInFavorites("b1"));
    store.Restart();
    EXPECT_EQ(EJSaveData::GetString("beatFavDis"), R"({"dislikes":[],"favorites":[],"history":[]})");
}

TEST(BeatFavDisTest, ListsKeepTheThirtyMostRecent) {
    test::FreshSaveStore store;
    BeatFavDis beats;
    for (int n = 0; n < 32; ++n) {
        ASSERT_TRUE(beats.AddHistory("h" + std::to_string(n)));
        ASSERT_TRUE(beats.SetDislikes("d" + std::to_string(n), true));
        ASSERT_TRUE(beats.SetFavorites("f" + std::to_string(n), true));
    }
    // By now h0 and h1 have fallen out. h5 is still listed, so it moves to the front instead of
    // pushing out h2.
    ASSERT_TRUE(beats.AddHistory("h5"));
    store.Restart();
    const BeatFavDis loaded = BeatFavDis::GetInstance();
    for (const Ids* list : {&loaded.history, &loaded.dislikes, &loaded.favorites}) EXPECT_EQ(list->size(), 30u);
    EXPECT_EQ(loaded.history.front(), "h5");
    EXPECT_EQ(loaded.history.back(), "h2");
    EXPECT_EQ(loaded.favorites.front(), "f31");
    EXPECT_EQ(loaded.favorites.back(), "f2");
    EXPECT_TRUE(loaded.IsInHistory("h5"));
    EXPECT_FALSE(loaded.IsInDislikes("d1"));
}

}  // namespace
}  // namespace korvane
