/*
 * Checks a list of video entries in memory and as JSON: merging by id, looking up by id or index,
 * and reading text that is broken or lacks a usable array. The array is optional, and appending
 * works differently when it is absent. Two small helpers build entries and reduce a list to its
 * ids for comparison.
 */
#include "game/persistence/VideoConfigList.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

VideoConfig Config(std::string vid, std::string title = "") { return {std::move(vid), std::move(title), 0, ""}; }

std::vector<std::string> Vids(const VideoConfigList& list) {
    std::vector<std::string> vids;
    // The list must hold an array, since the optional is dereferenced without a check.
    for (const auto& entry : *list.videoConfigs) vids.push_back(entry.vid);
    return vids;
}

TEST(VideoConfigListTest, AppendKeepsTheFirstOfEachId) {
    VideoConfigList list;
    list.videoConfigs = std::vector{Config("b", "first b"), Config("c"), Config("c")};
    // The new a goes to the end and the second b is dropped, as its id is already held. The
    // repeated c that was in the list before goes too, so b, c, c with a, b gives b, c, a.
    list.Append({Config("a"), Config("b", "second b")});
    EXPECT_EQ(Vids(list), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(list.Find("b")->title, "first b");
}

TEST(VideoConfigListTest, ListWithoutAnArrayTakesTheEntriesAsTheyAre) {
    VideoConfigList list;
    EXPECT_EQ(list.Find("a"), nullptr);
    // With no array to merge into, the repeated a stays.
    list.Append({Config("a"), Config("a")});
    EXPECT_EQ(Vids(list), (std::vector<std::string>{"a", "a"}));
}

TEST(VideoConfigListTest, JsonRoundTripAndFind) {
    VideoConfigList list;
    list.videoConfigs = std::vector<VideoConfig>{{"abc", "Song", 212.5f, ""}, {"def", "Beat", 61, "ugc-1"}};
    const std::string json = list.GetJson();
    EXPECT_EQ(json, R"({"videoConfigs":[{"vid":"abc","title":"Song","sec":212.5,"ugcBeatId":""},)"
                    R"({"vid":"def","title":"Beat","sec":61.0,"ugcBeatId":"ugc-1"}]})");
    auto read = VideoConfigList::LoadFromJson(json);
    ASSERT_TRUE(read.has_value());
    ASSERT_NE(read->Find("def"), nullptr);
    EXPECT_EQ(read->Find("def")->ugcBeatId, "ugc-1");
    EXPECT_EQ(read->Find("zzz"), nullptr);
    EXPECT_EQ(VideoConfigList::FindIndex("def", *read->videoConfigs), 1);
    EXPECT_EQ(VideoConfigList::FindIndex("zzz", *read->videoConfigs), -1);
    EXPECT_EQ(VideoConfigList().GetJson(), R"({"videoConfigs":[]})");
}

TEST(VideoConfigListTest, LoadingOutsideJson) {
    EXPECT_FALSE(VideoConfigList::LoadFromJson("").has_value());
    EXPECT_FALSE(VideoConfigList::LoadFromJson("[1]").has_value());
    EXPECT_FALSE(VideoConfigList::LoadFromJson(R"({"videoConfigs":[)").has_value());
    // An object without a usable array still loads, as a list whose array is absent. A root that
    // is not an object, or text that breaks off, gives no list at all.
    const auto noMember = VideoConfigList::LoadFromJson(R"({"other":1})");
    ASSERT_TRUE(noMember.has_value());
    EXPECT_FALSE(noMember->videoConfigs.has_value());
    const auto notAnArray = VideoConfigList::LoadFromJson(R"({"videoConfigs":"abc"})");
    ASSERT_TRUE(notAnArray.has_value());
    EXPECT_FALSE(notAnArray->videoConfigs.has_value());
    // Members the entry does not know are skipped and missing ones keep their defaults, so {}
    // still counts as an entry, with sec 0.
    const auto partial = VideoConfigList::LoadFromJson(R"({"videoConfigs":[{"vid":"x","extra":[1]},{}]})");
    ASSERT_TRUE(partial.has_value());
    ASSERT_EQ(partial->videoConfigs->size(), 2u);
    EXPECT_EQ((*partial->videoConfigs)[0].vid, "x");
    EXPECT_EQ((*partial->videoConfigs)[1].sec, 0.0f);
}

}  // namespace
}  // namespace korvane
