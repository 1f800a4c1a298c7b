// The replay file: what a play is written down as, how damage is told apart, and which replays
// the folder keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>

#include "game/session/ReplayFile.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

// Writes a replay as text and reads it back, damages that text in several ways, and checks which
// replay files survive pruning. SampleReplay supplies one filled replay that the tests compare
// with, alter or store. ToText and Parse have to be exact inverses, because SameResult tells apart
// press offsets that differ by a single bit. The retention rule is tried first on plain lists
// through ToPrune, then on a real folder, where Store adds files and Prune removes them.
ReplayFile SampleReplay() {
    ReplayFile file;
    file.gameVersion = "0.9.0";
    file.vid = "korvDemo001";
    file.level = Game::Level::Hard;
    file.direct = true;
    file.speed = 0.5f;
    file.adjustFrame = -3;
    file.screenWidth = 1280;
    file.screenHeight = 720;
    file.seeds = {-12345, 4000000000u};
    file.window = true;
    file.sheet = "0,1000,1,2,0,0,  9,2000,0,0,0,0,";
    file.result.evals[static_cast<size_t>(Note::Eval::Great)] = 1;
    file.result.maxCombo = 1;
    file.result.score = 24;
    file.result.grade = ResultPoints::Grade::S;
    // Offsets whose shortest decimal forms are long: they must come back to the bit.
    file.result.pressOffsets = {{std::bit_cast<float>(0xbd2aaaabu), Note::Eval::Great},
                                {0.0083333333f, Note::Eval::Perfect}};
    file.input.TouchAt(0.1, 0, engine::TouchPhase::Began, {270.25f, 480.5f});
    file.input.Key(0.1, engine::KeyCode::Q, true);
    file.input.Key(0.1, engine::KeyCode::Q, false);
    file.input.frames.push_back({0.1, 0.016666668f, {{1.25f, true, false}, {1.25f, false, true}}});
    return file;
}

TEST(ReplayFileTest, ReadsBackWhatItWroteToTheBit) {
    const ReplayFile file = SampleReplay();
    std::string error;
    const auto back = ReplayFile::Parse(file.ToText(), &error);
    // Parse gives back nothing on failure and puts the reason in error; stopping here keeps the
    // lines below from reading an empty result.
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->vid, "korvDemo001");
    EXPECT_EQ(back->level, Game::Level::Hard);
    EXPECT_TRUE(back->direct);
    EXPECT_EQ(back->speed, 0.5f);
    EXPECT_EQ(back->adjustFrame, -3);
    EXPECT_EQ(back->screenWidth, 1280);
    EXPECT_EQ(back->seeds.rand, -12345);
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so this seed has to be read
    // as unsigned, while the other one is negative.
    EXPECT_EQ(back->seeds.exRand, 4000000000u);
    EXPECT_EQ(back->sheet, file.sheet);
    std::string difference;
    EXPECT_TRUE(back->SameResult(file.result, &difference)) << difference;
    ASSERT_EQ(back->input.events.size(), 3u);
    EXPECT_EQ(back->input.events[0].position.x, 270.25f);
    // A key pressed and let go within one frame keeps both changes, in order.
    EXPECT_TRUE(back->input.events[1].down);
    EXPECT_FALSE(back->input.events[2].down);
    ASSERT_EQ(back->input.frames.size(), 1u);
    // Compared exactly, not within a tolerance: the text must carry enough digits, and nine
    // significant ones are enough for any float.
    EXPECT_EQ(back->input.frames[0].frameSec, 0.016666668f);
    ASSERT_EQ(back->input.frames[0].readings.size(), 2u);
    // Both readings belong to one frame, first playing and then paused, so neither their number
    // nor their order may be reduced to one state per frame.
    EXPECT_TRUE(back->input.frames[0].readings[0].playing);
    EXPECT_TRUE(back->input.frames[0].readings[1].paused);
}

TEST(ReplayFileTest, SameResultNamesTheFirstDifference) {
    const ReplayFile file = SampleReplay();
    ResultPoints other = file.result;
    other.pressOffsets[0].sec = std::nextafter(other.pressOffsets[0].sec, 0.0f);  // one bit off
    std::string difference;
    EXPECT_FALSE(file.SameResult(other, &difference));
    // Presses are counted from 1 in the message, so index 0 is "press 1".
    EXPECT_NE(difference.find("press 1"), std::string::npos) << difference;
    // Starting again from the stored result leaves one difference at a time; otherwise the changed
    // offset could be the one that is named.
    other = file.result;
    other.evals[static_cast<size_t>(Note::Eval::Miss)] = 2;
    EXPECT_FALSE(file.SameResult(other, &difference));
    // The message gives the value of the result passed in first, then the one in the file.
    EXPECT_NE(difference.find("miss 2 instead of 0"), std::string::npos) << difference;
    other = file.result;
    other.score = 25;
    EXPECT_FALSE(file.SameResult(other, &difference));
    EXPECT_NE(difference.find("score 25"), std::string::npos) << difference;
}

TEST(ReplayFileTest, DamagedFilesAreRefusedWithAClearReason) {
    const std::string text = SampleReplay().ToText();
    std::string edited = text;
    // Replaces ten characters with ten and changes one digit. Level 3 is a valid level too, so
    // neither the length nor the line itself gives the edit away.
    edited.replace(edited.find("#! level 2"), 10, "#! level 3");
    std::string newer = text;
    // The changed version digit alters the content as well, yet the reason must be the newer
    // version, so the version has to be judged before the check for edits.
    newer.replace(0, std::string("#!korvane-replay 1").size(), "#!korvane-replay 2");
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"truncated", text.substr(0, text.size() / 2), "truncated"},
        {"end line cut", text.substr(0, text.size() - 5), "truncated"},
        {"edited", edited, "edited"},
        {"newer format", newer, "newer version"},
        {"not a replay", "1.0 touch 0 began 1 1\n", "not a replay"},
        {"empty", "", "not a replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReplayFile::Parse(c.text, &error));
        // Looks for a part of the message only, so the wording around the reason may change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Newest first by name; keep = 3 stands for the 50 of the game.
TEST(ReplayFileTest, RetentionKeepsTheNewestAndEachVideosBest) {
    using Entry = ReplayFile::Entry;
    // With three kept, "old ones go" holds a3, a4 and a5 as the newest and a1 for its score of 10,
    // which leaves a2 to prune. In "an old best stays", a1 and b2 are each the best of their own
    // video, so nothing goes.
    const struct {
        const char* name;
        std::vector<Entry> entries;
        std::vector<std::string> pruned;
    } cases[] = {
        {"fewer than kept", {{"a1", "a", "1", 10}, {"b2", "b", "2", 5}}, {}},
        {"old ones go",
         {{"a1", "a", "1", 10}, {"a2", "a", "2", 5}, {"a3", "a", "3", 5}, {"a4", "a", "4", 5}, {"a5", "a", "5", 5}},
         {"a2"}},
        {"an old best stays",
         {{"a1", "a", "1", 90}, {"b2", "b", "2", 50}, {"b3", "b", "3", 5}, {"b4", "b", "4", 5}, {"b5", "b", "5", 5}},
         {}},
        {"of equal bests the newest stays",
         {{"a1", "a", "1", 10},
          {"a2", "a", "2", 10},
          {"a3", "a", "3", 10},
          {"a4", "a", "4", 1},
          {"a5", "a", "5", 1},
          {"a6", "a", "6", 1}},
         {"a1", "a2"}},
    };
    // For equal bests, a4 to a6 stay as the newest and a3 as the latest with 10, so a1 and a2 go.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pruned = ReplayFile::ToPrune(c.entries, 3);
        // The order in which names are returned is not part of the rule, so it is evened out
        // before comparing.
        std::sort(pruned.begin(), pruned.end());
        EXPECT_EQ(pruned, c.pruned);
    }
}

TEST(ReplayFileTest, StoringPrunesTheFolderAndLeavesOtherFilesAlone) {
    test::FreshSaveStore store;
    const std::string folder = ReplayFile::Folder();
    std::filesystem::create_directories(folder);
    ReplayFile file = SampleReplay();
    file.result.score = 1000;  // the best of its video: kept however old
    std::string error;
    const auto best = file.Store(&error);
    ASSERT_TRUE(best) << error;
    file.result.score = 1;
    // These files share one video and follow each other quickly, so each call has to find a name
    // of its own; overwriting would make the count below fall short.
    for (size_t i = 0; i < ReplayFile::keepNewest + 5; ++i) ASSERT_TRUE(file.Store(&error)) << error;
    // Not a replay by its name, or not by its content: never deleted.
    { std::ofstream(folder + "/notes.txt") << "mine"; }
    { std::ofstream(folder + "/x-1.replay") << "not a replay"; }
    // The two foreign files were written after the last Store, so this is the first pruning that
    // meets them.
    file.Prune(folder);
    size_t replays = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        if (item.path().extension() == ".replay") ++replays;
    // With 50 kept this is 50 + 1 + 1 = 52. The foreign file is counted for its extension,
    // although its content is no replay.
    EXPECT_EQ(replays, ReplayFile::keepNewest + 1 + 1);  // the newest, the best, and the foreign file
    EXPECT_TRUE(std::filesystem::exists(*best));
    EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));
    // The slashes and dots of the id each become an underscore, four in a row here, so an id
    // cannot add folders to the path.
    EXPECT_EQ(ReplayFile::FileName("a/../b", "20260101T000000000Z"), "a____b-20260101T000000000Z.replay");
}

}  // namespace
}  // namespace korvane
