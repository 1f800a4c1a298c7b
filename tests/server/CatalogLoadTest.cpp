// Many players at once, each with its own connection, within the call limits: nothing is lost or
// counted twice, and the database stays sound.
#include <gtest/gtest.h>

#include <thread>

#include "tests/server/CatalogHarness.h"

namespace {

using korvane::test::BeatItem;
using korvane::test::CatalogHarness;
using korvane::test::Player;
using nlohmann::json;

TEST(CatalogLoad, PlayersUploadSearchDownloadAndRateAtTheSameTime) {
    constexpr int kPlayers = 50;
    CatalogHarness catalog([](auto& options) {
        options.readLimit = {100, 60};
        options.writeLimit = {10, 30};
    });
    std::vector<Player> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(catalog.Login("player" + std::to_string(i)));

    // Round one: everyone uploads a beat of the same video (3 writes each).
    std::vector<std::string> ids(kPlayers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            ids[i] = catalog.Publish(players[i], BeatItem("beat " + std::to_string(i), "shared", i / 100.0),
                                     "sheet of player " + std::to_string(i) + " ノーツ");
        });
    }
    for (auto& thread : threads) thread.join();
    threads.clear();
    for (int i = 0; i < kPlayers; ++i) ASSERT_FALSE(ids[i].empty()) << i;

    // Round two: everyone searches, downloads and rates the next five players' beats (5 writes each).
    std::atomic<int> failures{0};
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            const auto found = catalog.Catalog(players[i], "SearchItems",
                                               {{"Filter", "DisplayProperties/vid eq 'shared'"}, {"Count", 50}});
            if (found.body["data"]["Items"].size() != kPlayers) ++failures;
            for (int k = 1; k <= 5; ++k) {
                const int other = (i + k) % kPlayers;
                const auto item = catalog.Catalog(players[i], "GetItem", {{"Id", ids[other]}});
                const std::string url = item.body["data"]["Item"]["Contents"][0]["Url"];
                const auto download = catalog.Raw("GET", url.substr(catalog.address().size()), "", {});
                if (download.raw != "sheet of player " + std::to_string(other) + " ノーツ") ++failures;
                const json review = {{"Id", ids[other]}, {"Review", {{"Rating", 1 + (i + k) % 5}}}};
                if (catalog.Catalog(players[i], "ReviewItem", review).status != 200) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);

    // Player 0 made 3 + 5 writes; two more make the limit of 10, an eleventh in the window is refused.
    for (int k = 6; k <= 7; ++k) {
        ASSERT_EQ(catalog.Catalog(players[0], "ReviewItem", {{"Id", ids[k]}, {"Review", {{"Rating", 3}}}}).status, 200);
    }
    EXPECT_EQ(catalog.Catalog(players[0], "ReviewItem", {{"Id", ids[8]}, {"Review", {{"Rating", 3}}}}).status, 429);

    auto& db = catalog.server().store().database();
    auto counts = db.Prepare(
        "SELECT i.id, i.count1 + i.count2 + i.count3 + i.count4 + i.count5, "
        "(SELECT COUNT(*) FROM reviews r WHERE r.item_id = i.id) FROM items i");
    int items = 0;
    while (counts.Step()) {
        ++items;
        EXPECT_EQ(counts.Int(1), counts.Int(2)) << counts.Text(0);
    }
    EXPECT_EQ(items, kPlayers);
    auto duplicates =
        db.Prepare("SELECT COUNT(*) FROM (SELECT 1 FROM reviews GROUP BY item_id, reviewer HAVING COUNT(*) > 1)");
    ASSERT_TRUE(duplicates.Step());
    EXPECT_EQ(duplicates.Int(0), 0);
    auto check = db.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.Text(0), "ok");
}

}  // namespace
