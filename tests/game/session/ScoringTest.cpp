// Tallies, score, grades and the fever gauge.
#include <gtest/gtest.h>

#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/session/FeverGauge.h"
#include "game/session/Game.h"
#include "game/session/PressTiming.h"
#include "game/session/ResultPoints.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

using Eval = Note::Eval;

// A Miss ends the running combo but leaves maxCombo: two Greats make 2, the Miss clears it, and
// the Perfect starts again at 1. The Miss adds nothing to the score.
TEST(ResultPointsTest, CountsCombosAndScoresByTheNotesRate) {
    ResultPoints points;
    for (Eval e : {Eval::Great, Eval::Great, Eval::Miss, Eval::Perfect}) points.Add(e, 1.6f);  // Normal, direct tap
    EXPECT_EQ(points.Get(Eval::Miss), 1);
    EXPECT_EQ(points.Get(Eval::Good), 0);
    EXPECT_EQ(points.Get(Eval::Great), 2);
    EXPECT_EQ(points.Get(Eval::Perfect), 1);
    EXPECT_EQ(points.combo, 1);
    EXPECT_EQ(points.maxCombo, 2);
    EXPECT_EQ(points.score, 112);  // 32 + 32 + 48
    EXPECT_EQ(points.GetNotesTotal(), 4);
}

// Offsets go in as seconds and come out as milliseconds. The deviation divides by the number of
// presses, not one less, so a single press gives 0.
TEST(PressTimingTest, CountMeanPopulationDeviationAndMedianInMilliseconds) {
    struct Case {
        std::vector<float> secs;
        double mean, stdDev, median;
    };
    const Case cases[] = {
        {{0.010f}, 10, 0, 10},
        // Deviations from the mean -20: 10, 30, -40 -> sqrt(2600 / 3).
        {{-0.010f, 0.010f, -0.060f}, -20, 29.4392, -10},
        // An even count: the median halves the two middle values.
        {{0.040f, -0.020f, 0.000f, 0.100f}, 30, 45.8258, 20},
    };
    // In the last row the squared deviations 100, 2500, 900 and 4900 add up to 8400, and sqrt(8400
    // / 4) is 45.8258. Sorted, its presses are -20, 0, 40 and 100, so the median is 20.
    for (const Case& c : cases) {
        std::vector<ResultPoints::PressOffset> offsets;
        for (float sec : c.secs) offsets.push_back({sec, Eval::Great});
        const PressTiming timing = PressTiming::Of(offsets);
        EXPECT_EQ(timing.presses, static_cast<int>(c.secs.size()));
        ASSERT_TRUE(timing.meanMs && timing.stdDevMs && timing.medianMs);
        EXPECT_NEAR(*timing.meanMs, c.mean, 1e-3);
        EXPECT_NEAR(*timing.stdDevMs, c.stdDev, 1e-3);
        EXPECT_NEAR(*timing.medianMs, c.median, 1e-3);
    }
    // Without presses the three statistics stay empty, so that "no data" cannot be mistaken for a
    // mean of 0.
    const PressTiming none = PressTiming::Of({});
    EXPECT_EQ(none.presses, 0);
    EXPECT_FALSE(none.meanMs || none.stdDevMs || none.medianMs);
}

// Great at 1.4 pins the float arithmetic: 1.4f lies just under 1.4, so 20 * 1.4f in double is
// 27.9999995 and would truncate to 27, while the float product rounds to 28 first.
TEST(ResultPointsTest, ScoresEachEvaluationTruncated) {
    struct Case {
        Eval eval;
        float rate;
        int score;
    };
    const Case cases[] = {{Eval::Good, 1.0f, 10}, {Eval::Perfect, 2.0f, 60}, {Eval::Great, 1.4f, 28},
                          {Eval::Good, 1.2f, 12}, {Eval::Perfect, 0.0f, 0},  {Eval::Miss, 2.0f, 0}};
    for (const Case& c : cases) {
        ResultPoints points;
        points.Add(c.eval, c.rate);
        EXPECT_EQ(points.score, c.score) << int(c.eval) << " at " << c.rate;
    }
}

// The limits are inclusive: 5 misses in 100 still earn A and 30 still earn B. With no notes there
// is no share to take, and the grade is S.
TEST(ResultPointsTest, GradesByTheShareOfMisses) {
    struct Case {
        int misses;
        int hits;
        ResultPoints::Grade grade;
    };
    const Case cases[] = {{0, 100, ResultPoints::Grade::S}, {5, 95, ResultPoints::Grade::A},
                          {6, 94, ResultPoints::Grade::B},  {30, 70, ResultPoints::Grade::B},
                          {31, 69, ResultPoints::Grade::C}, {0, 0, ResultPoints::Grade::S}};
    for (const Case& c : cases) {
        ResultPoints points;
        points.evals[static_cast<size_t>(Eval::Miss)] = c.misses;
        points.evals[static_cast<size_t>(Eval::Great)] = c.hits;
        EXPECT_EQ(points.CalcGrade(), c.grade) << c.misses << " of " << c.misses + c.hits;
    }
}

class FeverGaugeTest : public ::testing::Test {
protected:
    // The level is saved through static calls, so the save data is reset on both sides of a test
    // to keep one level from reaching the next.
    FeverGaugeTest() { EJSaveData::ResetForTests(); }
    ~FeverGaugeTest() override { EJSaveData::ResetForTests(); }

    FeverGauge* Gauge(Game::Level level) {
        EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(level));
        auto* gauge = GameObject::Create("FeverGauge")->AddComponent<FeverGauge>();
        gauge->Init([this] { ++gameOvers; });
        return gauge;
    }

    HeadlessApp app;
    int gameOvers = 0;
};

// The average places the ring's sum between the level's empty point and the full 30. Ten Greats
// sum to 20, so Normal starts at (20 - 3) / (30 - 3) = 0.6296.
TEST_F(FeverGaugeTest, StartsAtTenGreatByLevel) {
    const std::pair<Game::Level, float> cases[] = {{Game::Level::Easy, 0.6667f},
                                                   {Game::Level::Normal, 0.6296f},
                                                   {Game::Level::Hard, 0.5833f},
                                                   {Game::Level::Crazy, 0.5238f}};
    for (auto [level, average] : cases) {
        FeverGauge* gauge = Gauge(level);
        EXPECT_NEAR(gauge->average(), average, 0.0001f) << ToString(level);
        EXPECT_EQ(gauge->feverRate(), 0);
    }
}

TEST_F(FeverGaugeTest, EmptiesAtTheLevelsSumAndFeversFromItsOwn) {
    // By level: the largest sum of the ring that empties the gauge, and the smallest in fever.
    const std::tuple<Game::Level, int, int> cases[] = {{Game::Level::Easy, 0, 23},
                                                       {Game::Level::Normal, 3, 24},
                                                       {Game::Level::Hard, 6, 25},
                                                       {Game::Level::Crazy, 9, 25}};
    for (auto [level, emptyAt, feverFrom] : cases) {
        FeverGauge* gauge = Gauge(level);
        // Packs the sum into the front slots, at most 3 each: 23 becomes seven 3s, one 2 and two
        // 0s. Writing the ring directly bypasses AddEval, hence the explicit update afterwards.
        auto fill = [&](int sum) {
            for (int i = 0; i < FeverGauge::ringSize; ++i) {
                const int v = std::min(3, std::max(0, sum - 3 * i));
                gauge->evals[static_cast<size_t>(i)] = static_cast<Eval>(v);
            }
            gauge->UpdateAverageFever();
        };
        fill(emptyAt);
        EXPECT_EQ(gauge->average(), 0) << ToString(level);
        fill(emptyAt + 1);
        EXPECT_GT(gauge->average(), 0) << ToString(level);
        fill(feverFrom);
        EXPECT_GT(gauge->feverRate(), 0) << ToString(level);
        fill(feverFrom - 1);
        EXPECT_EQ(gauge->feverRate(), 0) << ToString(level);
        fill(30);
        EXPECT_EQ(gauge->average(), 1);
        EXPECT_EQ(gauge->feverRate(), 1);
    }
}

TEST_F(FeverGaugeTest, OnlyAMissOnAnEmptyGaugeEndsTheGameAndOnlyOnce) {
    FeverGauge* gauge = Gauge(Game::Level::Normal);
    // Eight misses take the ring's sum from 20 to 4; a Good in place of a Great brings it to 3.
    for (int i = 0; i < 8; ++i) gauge->AddEval(Eval::Miss);
    EXPECT_GT(gauge->average(), 0);
    gauge->AddEval(Eval::Good);
    EXPECT_EQ(gauge->average(), 0);
    EXPECT_EQ(gameOvers, 0);
    gauge->AddEval(Eval::Miss);
    EXPECT_EQ(gameOvers, 1);
    gauge->AddEval(Eval::Miss);
    gauge->AddEval(Eval::Miss);
    EXPECT_EQ(gameOvers, 1);
    // Re-armed by a continue.
    gauge->Init([this] { gameOvers += 10; });
    EXPECT_NEAR(gauge->average(), 0.6296f, 0.0001f);
    // Eight Misses leave a sum of 4; the ninth lowers it to 2 and ends the game at once, so the
    // gauge is judged after the Miss has entered the ring. 1 + 10 = 11 shows that only the new
    // handler ran.
    for (int i = 0; i < 9; ++i) gauge->AddEval(Eval::Miss);
    EXPECT_EQ(gameOvers, 11);
}

// Init refills the ring but leaves the write index alone. After a refill the slots are equal, so
// where the next write lands does not change the sum.
TEST_F(FeverGaugeTest, InitKeepsTheRingPosition) {
    FeverGauge* gauge = Gauge(Game::Level::Easy);
    gauge->AddEval(Eval::Perfect);
    gauge->AddEval(Eval::Perfect);
    gauge->Init(nullptr);
    EXPECT_EQ(gauge->indexEvals, 2);
}

}  // namespace
}  // namespace korvane::test
