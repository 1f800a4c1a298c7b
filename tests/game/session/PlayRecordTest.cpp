// How a finished play counts: the grade, "exp", the video record's best results and play count, and
// the sheet an analyze play generated, without any screen.
#include <gtest/gtest.h>

#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/session/PlayRecord.h"
#include "tests/support/FreshSaveStore.h"

namespace korvane {
namespace {

// Passes finished plays straight to PlayRecord::Record and reads the outcome, the video's record
// and the "exp" setting back. SetUp saves a record for one video, Points makes the tallies and
// Play the description of the play, which tests alter to switch mode, level or auto play. Within a
// test the calls build on each other, because each one updates what the former left in the store,
// so the order of the cases matters.
class PlayRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        VideoNotesData record = VideoNotesData::LoadOrNew(vid);
        record.vid = vid;
        record.title = "Night drive";
        ASSERT_TRUE(record.Save());
    }

    static ResultPoints Points(int perfect, int miss, int score, int maxCombo) {
        ResultPoints points;
        // Misses come first and perfects last; the two middle grades stay at 0.
        points.evals = {miss, 0, 0, perfect};
        points.score = score;
        points.maxCombo = maxCombo;
        return points;
    }
    PlayRecord::Play Play(Game::Level level = Game::Level::Normal) const {
        PlayRecord::Play play;
        play.vid = vid;
        play.level = level;
        return play;
    }

    // Built with the fixture, so it is in place before SetUp saves the first record.
    test::FreshSaveStore store;
    const std::string vid = "dQw4w9WgXcQ";
};

TEST_F(PlayRecordTest, TheFirstScoreIsStoredWithoutANewRecordAndOnlyAHigherOneIsOne) {
    const struct {
        int score;
        bool newRecord;
        int bestScoreAfter;
    } plays[] = {{300, false, 300}, {150, false, 300}, {360, true, 360}};
    // The plays share one record. 300 is stored but beats nothing, 150 leaves it alone, and 360
    // exceeds 300 and becomes the new record.
    for (const auto& p : plays) {
        const auto outcome = PlayRecord::Record(Points(10, 0, p.score, 10), Play());
        EXPECT_EQ(outcome.newRecord, p.newRecord) << p.score;
        EXPECT_FALSE(outcome.saveFailed);
        EXPECT_EQ(VideoNotesData::Load(vid).bestScore, p.bestScoreAfter) << p.score;
    }
    const VideoNotesData record = VideoNotesData::Load(vid);
    EXPECT_EQ(record.plays, 3);
    EXPECT_TRUE(record.fullCombo);
    EXPECT_EQ(record.grade, static_cast<int>(ResultPoints::Grade::S));
    // Each recorded play adds one, the lower score included.
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::exp, 0), 3);
}

TEST_F(PlayRecordTest, ClearLevelRisesWithAnAOrBetterAtAHigherLevelOnly) {
    const struct {
        Game::Level level;
        int misses;  // of 100 notes: 5 grades A, 6 grades B
        ResultPoints::Grade grade;
        int clearLevelAfter;
    } cases[] = {{Game::Level::Hard, 5, ResultPoints::Grade::A, 2},
                 {Game::Level::Crazy, 6, ResultPoints::Grade::B, 2},
                 {Game::Level::Crazy, 0, ResultPoints::Grade::S, 3}};
    // The level is stored as its number, Hard 2 and Crazy 3. An A on Hard sets 2, a B on Crazy
    // leaves it there, and an S on Crazy raises it to 3.
    for (const auto& c : cases) {
        // Score and combo are the same in each case, so the grade and the level alone make the
        // difference.
        const auto outcome = PlayRecord::Record(Points(100 - c.misses, c.misses, 100, 10), Play(c.level));
        EXPECT_EQ(outcome.grade, c.grade) << "misses " << c.misses;
        EXPECT_EQ(VideoNotesData::Load(vid).clearLevel, c.clearLevelAfter) << "misses " << c.misses;
    }
}

TEST_F(PlayRecordTest, AutoPlayKeepsNoResultsButTheGeneratedSheetAndCommunityPlaysKeepNoRecord) {
    PlayRecord::Play autoPlayed = Play();
    autoPlayed.autoPlay = true;
    autoPlayed.generatedSheet = "2,1000,0,1,0,0,  1,5000,0,0,0,0,  ";
    const auto outcome = PlayRecord::Record(Points(10, 0, 300, 10), autoPlayed);
    // A record is saved although the play leaves no results, because the generated sheet has to be
    // kept.
    ASSERT_TRUE(outcome.savedRecord);
    EXPECT_FALSE(outcome.newRecord);
    const VideoNotesData record = VideoNotesData::Load(vid);
    EXPECT_EQ(record.plays, 0);
    EXPECT_EQ(record.bestScore, 0);
    EXPECT_EQ(record.csvNotes, *autoPlayed.generatedSheet);

    PlayRecord::Play community = Play();
    community.mode = Game::Mode::UGCBeat;
    const auto communityOutcome = PlayRecord::Record(Points(10, 0, 300, 10), community);
    EXPECT_FALSE(communityOutcome.savedRecord);
    // The grade is worked out even when no record is saved, so a caller can still show it.
    EXPECT_EQ(communityOutcome.grade, ResultPoints::Grade::S);
    EXPECT_EQ(VideoNotesData::Load(vid).bestScore, 0);
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::exp, 0), 2);  // both plays count

    PlayRecord::Play testPlay = Play();
    testPlay.mode = Game::Mode::EditPlay;
    ASSERT_TRUE(PlayRecord::Record(Points(10, 0, 250, 10), testPlay).savedRecord);
    // The test play has the same video id, yet the mode sends its score to the separate edit
    // record.
    EXPECT_EQ(VideoNotesData::LoadEdit().bestScore, 250);
    EXPECT_EQ(VideoNotesData::Load(vid).bestScore, 0) << "a test play goes to the edit record";
}

}  // namespace
}  // namespace korvane
