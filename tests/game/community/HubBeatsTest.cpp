// The hub's community beats from the real korvane-server: the newest beats of all videos, and the
// liked beats fetched one after another behind a mask of their own length.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/community/HubBeats.h"
#include "game/persistence/BeatFavDis.h"
#include "tests/game/community/CommunityScreensFixture.h"

namespace korvane::test {
namespace {

struct RowOwner : Behaviour {};

class HubBeatsTest : public CommunityScreensFixture {};

TEST_F(HubBeatsTest, TopHotListsTheNewestBeatsOfAllVideos) {
    Player other = OtherPlayer("maker");
    const std::string first = Publish(other, {"vidA", "First"});
    const std::string second = Publish(other, {"vidB", "Second"});
    LogIn("Hubber");
    std::vector<std::string> ids;
    bool done = false;
    ASSERT_TRUE(HubBeats::SearchTopHot([&](const std::vector<playfab::CatalogItem>& items) {
        for (const auto& item : items) ids.push_back(item.Id);
        done = true;
    }));
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(ids, (std::vector<std::string>{second, first}));
    const auto request = nlohmann::json::parse(proxy->seen().back().body);
    EXPECT_EQ(request.value("Count", 0), 50);
    EXPECT_EQ(request.value("Filter", ""), "");  // no video filter
}

TEST_F(HubBeatsTest, FiveLikedBeatsAreFetchedTwoTenthsOfASecondApartUnderAMaskOf1_3Seconds) {
    Player other = OtherPlayer("maker");
    std::vector<std::string> liked;
    for (int i = 0; i < 5; ++i)
        liked.push_back(Publish(other, {"vid" + std::to_string(i), "Liked " + std::to_string(i)}));
    LogIn("Hubber");
    // The newest like comes first in the list.
    for (auto it = liked.rbegin(); it != liked.rend(); ++it)
        ASSERT_TRUE(BeatFavDis::GetInstance().SetFavorites(*it, true));
    ASSERT_EQ(BeatFavDis::GetInstance().favorites, liked);
    EXPECT_FLOAT_EQ(HubBeats::FavoritesMaskSeconds(5), 1.3f);
    EXPECT_FLOAT_EQ(HubBeats::FavoritesMaskSeconds(20), 2.0f);

    auto* owner = GameObject::Create("rows")->AddComponent<RowOwner>();
    proxy->ClearSeen();
    std::vector<std::string> arrived;
    std::vector<double> sentAt;
    const double start = Time::realtimeSinceStartup();
    ASSERT_EQ(HubBeats::FetchFavorites(owner, [&](const playfab::CatalogItem& item) { arrived.push_back(item.Id); }),
              5);
    double maskGoneAt = -1;
    RunUntil(
        [&] {
            const double now = Time::realtimeSinceStartup() - start;
            while (static_cast<int>(sentAt.size()) < proxy->Count("POST", "/Catalog/GetItem")) sentAt.push_back(now);
            if (maskGoneAt < 0 && !MaskShown()) maskGoneAt = now;
            return maskGoneAt >= 0 && arrived.size() == 5;
        },
        600);
    ASSERT_EQ(sentAt.size(), 5u);
    // Never before its slot; seen by the server a few frames after it, more on a loaded machine.
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_GE(sentAt[k], 0.2 * k) << k;
        EXPECT_LT(sentAt[k], 0.2 * k + 0.3) << k;
    }
    EXPECT_GE(maskGoneAt, 1.3);
    EXPECT_LT(maskGoneAt, 1.6);
    EXPECT_EQ(arrived, liked);
}

}  // namespace
}  // namespace korvane::test
