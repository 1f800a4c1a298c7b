// Trace notes on the playfield with a scripted clock: the evaluation of the first press and the held
// share, the hold guide, the touch guide, a trace made late, runs too short for the press deadline,
// and auto play.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/playfield/CameraUtil.h"
#include "game/playfield/EvalText.h"
#include "game/playfield/GMXNoteTrace.h"
#include "game/playfield/GuideTap.h"
#include "tests/support/PlayfieldHarness.h"

namespace korvane::test {
namespace {

using Eval = Note::Eval;
constexpr float frame = 1.0f / 60;

struct Point {
    int ms, x, y;
};

// A run of Trace entries: the head holds the number of entries.
std::vector<Note> TraceRun(const std::vector<Point>& points) {
    std::vector<Note> run;
    for (const Point& p : points)
        run.push_back(
            PlayfieldHarness::Entry(Note::Type::Trace, p.ms, p.x, p.y, 0, run.empty() ? int(points.size()) : 0));
    return run;
}

std::vector<Note> Concat(std::vector<Note> a, const std::vector<Note>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A trace across three cells of the bottom row from 1.0 s to 2.2 s.
std::vector<Note> ThreeCells() { return TraceRun({{1000, 0, 0}, {1600, 1, 0}, {2200, 2, 0}}); }

PlaySettings Settings(bool direct, bool autoPlay = false) {
    PlaySettings s;
    s.directTap = direct;
    s.autoPlay = autoPlay;
    return s;
}

// Finger 0 goes down (or up) in the frame that reaches `sec`.
void TouchAt(PlayfieldHarness& play, float sec, TouchPhase phase, Vector2 at, int finger = 0) {
    play.RunUntilSec(sec - frame);
    play.app().backend().Touch(finger, phase, at);
    play.RunFrames(1);
}

Ref<GMXNoteTrace> TraceIn(PlayfieldHarness& play, int slot) {
    return Ref<GMXNoteTrace>(dynamic_cast<GMXNoteTrace*>(play.notes().noteObjects.at(size_t(slot)).get()));
}

GuideTap& HoldGuide(PlayfieldHarness& play) { return *play.objects().evalText->guideHold; }

TEST(TraceTest, FirstPressAndHeldShareGiveTheResult) {
    struct Case {
        Eval press;
        float ratio;
        Eval expected;
    };
    const Case cases[] = {
        {Eval::Perfect, 1, Eval::Perfect},    {Eval::Great, 1, Eval::Perfect},    {Eval::Good, 1, Eval::Great},
        {Eval::Miss, 1, Eval::Great},         {Eval::Perfect, 0.5f, Eval::Great}, {Eval::Perfect, 0, Eval::Good},
        {Eval::Good, 0, Eval::Miss},          {Eval::Miss, 0.43f, Eval::Good},    {Eval::Miss, 0.4f, Eval::Miss},
        {Eval::Perfect, 2.5f, Eval::Perfect},  // the share is clamped to 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(GMXNoteTrace::TraceEval(c.press, c.ratio), c.expected) << int(c.press) << " held " << c.ratio;
}

TEST(TraceTest, ARunIsOneNoteFromItsHeadToItsTail) {
    PlayfieldHarness play(Settings(true));
    play.Start(PlayfieldHarness::Sheet(Concat(ThreeCells(), {PlayfieldHarness::Tap(3000, 3, 2)}), 5000));
    play.RunFrames(2);
    Ref<GMXNoteTrace> trace = TraceIn(play, 0);
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->gameObject()->tag, "Note");
    EXPECT_EQ(trace->headIndex, 0);
    EXPECT_EQ(trace->tailIndex, 2);
    EXPECT_NEAR(trace->period, 1.2f, 1e-6f);
    EXPECT_FALSE(play.notes().noteObjects[1]);
    EXPECT_FALSE(play.notes().noteObjects[2]);
    EXPECT_EQ(play.notes().notesIndex, 3);
    EXPECT_EQ(trace->scoreExtraRate, 1);  // direct tap at Normal would be 1.6 for a tap
    // The line stands in depth: the tail as far behind its cell as its time lies ahead.
    const float now = Game::Sec();
    ASSERT_EQ(trace->lineRender->positionCount(), 3);
    const Vector3 tailPoint = trace->lineRender->GetPosition(0);
    EXPECT_NEAR(tailPoint.z - play.notes().GetGMXP(2, 0).z, (2.2f - now) * play.notes().noteSpeed, 1e-3f);
    EXPECT_NEAR(trace->shadowRender->GetPosition(0).y, play.notes().gmxFloor->position().y + 0.2f, 1e-5f);
}

TEST(TraceTest, AnEarlyPressAddsTwoFramesOfHoldAndTheGapBeforeTheHeadIsOneRelease) {
    PlayfieldHarness play(Settings(false));
    play.Start(PlayfieldHarness::Sheet(ThreeCells(), 4000));
    TouchAt(play, 0.9f, TouchPhase::Began, PlayfieldHarness::ScreenCentre());
    Ref<GMXNoteTrace> trace = TraceIn(play, 0);
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->pressEval, Eval::Good);  // x = -0.1 - 1/120
    EXPECT_NEAR(trace->holdSec, 2 * frame, 1e-5f);
    EXPECT_TRUE(trace->isTouching);
    // Held, but the hold counts from the head's time only.
    play.RunUntilSec(1.0f - frame);
    EXPECT_NEAR(trace->holdSec, 2 * frame, 1e-5f);
    EXPECT_EQ(trace->failCountForGuide, 1);
    EXPECT_FALSE(HoldGuide(play).showing());
    play.RunUntilSec(1.5f);
    EXPECT_TRUE(trace->isTouching);
    EXPECT_GT(trace->holdSec, 0.45f);
    play.RunUntilSec(2.3f);
    // A Good press held to the end.
    EXPECT_EQ(play.points().Get(Eval::Great), 1);
    EXPECT_EQ(play.points().GetNotesTotal(), 1);
    EXPECT_EQ(trace->failCountForGuide, 1);
}

TEST(TraceTest, HoldingWithoutAPressIsAGoodPressAfterAQuarterSecond) {
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "direct tap" : "tap anywhere");
        PlayfieldHarness play(Settings(direct));
        // A trace that stays on its cell, so a still finger holds it all along.
        play.Start(PlayfieldHarness::Sheet(TraceRun({{1000, 1, 1}, {1500, 1, 1}, {2000, 1, 1}}), 4000));
        play.RunFrames(2);
        const Vector2 at = direct ? play.CellOnScreen(1, 1) : PlayfieldHarness::ScreenCentre();
        // Down before the press window opens.
        TouchAt(play, 0.5f, TouchPhase::Began, at);
        Ref<GMXNoteTrace> trace = TraceIn(play, 0);
        play.RunUntilSec(1.2f);
        EXPECT_FALSE(trace->pressed());
        // Undecided, each held step adds two frames.
        const float before = trace->holdSec;
        play.RunFrames(1);
        EXPECT_NEAR(trace->holdSec - before, 2 * frame, 1e-5f);
        play.RunUntilSec(1.0f + 16 * frame);
        EXPECT_EQ(trace->pressEval, Eval::Good);
        play.RunUntilSec(2.1f);
        EXPECT_EQ(play.points().Get(Eval::Great), 1);
        EXPECT_EQ(play.points().GetNotesTotal(), 1);
        EXPECT_FALSE(HoldGuide(play).showing());
        // Held without a press: no press offset to keep.
        EXPECT_TRUE(play.points().pressOffsets.empty());
    }
}

TEST(TraceTest, NoTouchAtAllIsAMissWithTheHoldGuideAndTheLineStays) {
    PlayfieldHarness play(Settings(false));
    play.Start(PlayfieldHarness::Sheet(ThreeCells(), 4000));
    play.RunUntilSec(1.0f + 15 * frame);
    Ref<GMXNoteTrace> trace = TraceIn(play, 0);
    EXPECT_FALSE(trace->pressed());
    EXPECT_FALSE(HoldGuide(play).showing());
    play.RunUntilSec(1.0f + 16 * frame);
    EXPECT_EQ(trace->pressEval, Eval::Miss);
    EXPECT_TRUE(HoldGuide(play).showing());
    play.RunUntilSec(2.2f + frame);
    EXPECT_EQ(play.points().Get(Eval::Miss), 1);
    EXPECT_EQ(play.points().GetNotesTotal(), 1);
    ASSERT_TRUE(trace);
    EXPECT_TRUE(trace->lineRender->enabled());
    // Gone a second after the tail's time.
    play.RunUntilSec(3.25f);
    EXPECT_FALSE(trace);
}

TEST(TraceTest, EverySecondReleaseShowsTheHoldGuide) {
    PlayfieldHarness play(Settings(false));
    play.Start(PlayfieldHarness::Sheet(TraceRun({{1000, 0, 0}, {3500, 1, 0}, {6000, 2, 0}}), 8000));
    const Vector2 at = PlayfieldHarness::ScreenCentre();
    TouchAt(play, 1.0f, TouchPhase::Began, at);
    Ref<GMXNoteTrace> trace = TraceIn(play, 0);
    EXPECT_EQ(trace->pressEval, Eval::Perfect);
    TouchAt(play, 1.5f, TouchPhase::Ended, at);
    play.RunFrames(2);
    EXPECT_FALSE(HoldGuide(play).showing()) << "one release";
    TouchAt(play, 1.7f, TouchPhase::Began, at);
    TouchAt(play, 2.0f, TouchPhase::Ended, at);
    play.RunFrames(2);
    EXPECT_TRUE(HoldGuide(play).showing()) << "two releases";
    TouchAt(play, 2.2f, TouchPhase::Began, at);
    TouchAt(play, 2.5f, TouchPhase::Ended, at);
    play.RunFrames(2);
    EXPECT_EQ(trace->failCountForGuide, 1);
    // The guide blinks for 120 frames from the second release.
    play.RunUntilSec(4.1f);
    EXPECT_FALSE(HoldGuide(play).showing());
    TouchAt(play, 4.15f, TouchPhase::Began, at);
    TouchAt(play, 4.3f, TouchPhase::Ended, at);
    play.RunFrames(2);
    EXPECT_TRUE(HoldGuide(play).showing()) << "four releases";
    EXPECT_EQ(trace->failCountForGuide, 0);
    play.RunUntilSec(6.1f);
    // A Perfect press and about 1.25 s of 5 held: (0.4 + 0.6 * 0.25) * 3.9 = 2.1.
    EXPECT_EQ(play.points().Get(Eval::Great), 1);
}

TEST(TraceTest, AutoPlayFollowsThePathToAPerfect) {
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "direct tap" : "tap anywhere");
        PlayfieldHarness play(Settings(direct, true));
        play.Start(PlayfieldHarness::Sheet(ThreeCells(), 4000));
        play.RunFrames(2);
        Ref<GMXNoteTrace> trace = TraceIn(play, 0);
        play.RunUntilSec(1.0f);
        EXPECT_TRUE(trace->pressed());
        play.RunUntilSec(1.8f);
        // Held: the followed part is not drawn, and the camera tilts toward the cross point.
        EXPECT_EQ(trace->crossNoteIx, 1);
        EXPECT_EQ(trace->lineRender->positionCount(), 2);
        EXPECT_EQ(trace->lineRender->GetPosition(1), trace->crossP);
        EXPECT_EQ(CameraUtil::offsetRecover, 0);
        EXPECT_LT(Quaternion::Dot(CameraUtil::qOffset, Quaternion::identity), 0.99999f);
        play.RunUntilSec(2.2f + frame);
        EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
        EXPECT_EQ(play.points().GetNotesTotal(), 1);
        EXPECT_EQ(play.points().score, 30);  // traces score even in auto play
        EXPECT_GE(trace->holdSec, trace->period);
        EXPECT_FALSE(trace->lineRender->enabled());
        EXPECT_EQ(CameraUtil::offsetRecover, 0.03125f);
        EXPECT_FALSE(HoldGuide(play).showing());
    }
}

TEST(TraceTest, DirectTapJudgesNotesDuringATrace) {
    PlayfieldHarness play(Settings(true));
    // A tap at 1.5 s on another cell; in the sheet it follows the run.
    play.Start(PlayfieldHarness::Sheet(Concat(ThreeCells(), {PlayfieldHarness::Tap(1500, 3, 2)}), 4000));
    play.RunFrames(2);
    TouchAt(play, 1.0f, TouchPhase::Began, play.CellOnScreen(0, 0));
    TouchAt(play, 1.5f, TouchPhase::Began, play.CellOnScreen(3, 2), 1);
    EXPECT_EQ(play.points().Get(Eval::Perfect), 1);
    EXPECT_EQ(play.points().GetNotesTotal(), 1);
    EXPECT_FALSE(TraceIn(play, 0)->judged());
}

TEST(TraceTest, APathThatStaysInOneCellKeepsItsGuideHidden) {
    PlayfieldHarness play(Settings(false, true));
    play.Start(PlayfieldHarness::Sheet(Concat(TraceRun({{1000, 2, 1}, {1200, 2, 1}, {1400, 2, 1}, {1600, 2, 1}}),
                                              TraceRun({{3000, 0, 0}, {3400, 1, 0}})),
                                       5000));
    play.RunFrames(2);
    Ref<GMXNoteTrace> still = TraceIn(play, 0);
    ASSERT_TRUE(still);
    while (still && Game::Sec() < 1.7f) {
        EXPECT_FALSE(still->touchGuideRender->enabled()) << "at " << Game::Sec();
        play.RunFrames(1);
    }
    play.RunUntilSec(2.3f);
    Ref<GMXNoteTrace> moving = TraceIn(play, 4);
    ASSERT_TRUE(moving);
    EXPECT_FALSE(moving->touchGuideRender->enabled()) << "the path starts more than 0.6 s ahead";
    play.RunUntilSec(2.5f);
    EXPECT_TRUE(moving->touchGuideRender->enabled());
    // From the head's cell toward the next, the point reached 0.6 s ahead: a quarter of the way.
    ASSERT_EQ(moving->touchGuideRender->positionCount(), 2);
    const Vector3 head = play.notes().GetGMXP(0, 0);
    const Vector3 next = play.notes().GetGMXP(1, 0);
    EXPECT_EQ(moving->touchGuideRender->GetPosition(0), head);
    EXPECT_NEAR(Vector3::Distance(moving->touchGuideRender->GetPosition(1), head + (next - head) * 0.25f), 0, 0.01f);
    play.RunUntilSec(3.5f);
    EXPECT_FALSE(moving->touchGuideRender->enabled());
}

TEST(TraceTest, ATraceMadeLateCatchesUpOneEntryPerFrame) {
    PlayfieldHarness play(Settings(true));
    // Made at 1.35 s, when the cross point is on the last segment.
    play.Start(
        PlayfieldHarness::Sheet(TraceRun({{1000, 0, 0}, {1100, 1, 0}, {1200, 2, 0}, {1300, 3, 0}, {2000, 3, 1}}), 3000),
        1.35f);
    std::vector<int> segments;
    for (int i = 0; i < 5; ++i) {
        play.RunFrames(1);
        if (Ref<GMXNoteTrace> trace = TraceIn(play, 0)) segments.push_back(trace->crossNoteIx);
    }
    EXPECT_EQ(segments, (std::vector<int>{1, 2, 3, 3, 3}));
}

// Continuing after a game over moves the video back 3 s while traces still wait. The cross point must
// go back along the path with the clock, or the hold is tested where the path no longer is.
TEST(TraceTest, AfterTheVideoMovesBackTheCrossPointIsOnThePathAgain) {
    struct Case {
        const char* name;
        bool direct;
        std::vector<Note> sheet;
        int slot;             // the trace's slot
        float pausedAt;       // where the clock is when it is moved back
        int segmentAtRewind;  // crossNoteIx then
        int segmentAfter;     // the segment holding 2.5 s
    };
    const Case cases[] = {
        {"in the middle of the path", true,
         PlayfieldHarness::Sheet(
             TraceRun({{1000, 0, 0}, {2000, 1, 0}, {3000, 2, 0}, {4000, 3, 0}, {5000, 3, 1}, {6000, 3, 2}}), 9000),
         0, 5.5f, 4, 1},
        // Waiting behind a longer trace, so still unjudged after its own tail.
        {"after the tail", false,
         PlayfieldHarness::Sheet(
             Concat(Concat(TraceRun({{900, 0, 2}, {5000, 0, 2}}), TraceRun({{1000, 0, 0}, {2000, 1, 0}, {3000, 2, 0}})),
                    {PlayfieldHarness::Tap(8000, 3, 2)}),
             9000),
         2, 4.0f, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayfieldHarness play(Settings(c.direct));
        play.Start(c.sheet);
        play.RunUntilSec(c.pausedAt);
        Ref<GMXNoteTrace> trace = TraceIn(play, c.slot);
        ASSERT_TRUE(trace);
        ASSERT_FALSE(trace->judged());
        ASSERT_EQ(trace->crossNoteIx, c.segmentAtRewind);
        play.clock().Seek(2.5f - c.pausedAt);
        play.RunFrames(1);
        ASSERT_TRUE(trace);
        EXPECT_EQ(trace->crossNoteIx, c.segmentAfter);
        // On the grid plane between the cells of (1, 0) and (2, 0), as far along as the clock is.
        const float r = (Game::Sec() - 2.0f) / 1.0f;
        const Vector3 from = play.notes().GetGMXP(1, 0), to = play.notes().GetGMXP(2, 0);
        const Vector3 expected = from + (to - from) * r;
        EXPECT_NEAR(trace->crossP.x, expected.x, 1e-3f);
        EXPECT_NEAR(trace->crossP.y, expected.y, 1e-3f);
        EXPECT_NEAR(trace->crossP.z, expected.z, 1e-2f);
    }
}

TEST(TraceTest, RunsTooShortForThePressDeadlineAreJudgedAtTheirEnd) {
    enum class Touch { None, PressOnTime, HeldBefore };
    struct Case {
        const char* name;
        std::vector<Note> run;
        Touch touch;
        Eval expected;
    };
    const Case cases[] = {
        {"one entry, pressed", TraceRun({{1000, 1, 1}}), Touch::PressOnTime, Eval::Perfect},
        {"one entry, untouched", TraceRun({{1000, 1, 1}}), Touch::None, Eval::Miss},
        {"0.1 s, pressed and held", TraceRun({{1000, 1, 1}, {1100, 1, 1}}), Touch::PressOnTime, Eval::Perfect},
        // No press: a missed press with a full hold.
        {"0.1 s, held without a press", TraceRun({{1000, 1, 1}, {1100, 1, 1}}), Touch::HeldBefore, Eval::Great},
        {"0.1 s, untouched", TraceRun({{1000, 1, 1}, {1100, 1, 1}}), Touch::None, Eval::Miss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayfieldHarness play(Settings(false));
        play.Start(PlayfieldHarness::Sheet(c.run, 3000));
        if (c.touch == Touch::HeldBefore) TouchAt(play, 0.5f, TouchPhase::Began, PlayfieldHarness::ScreenCentre());
        if (c.touch == Touch::PressOnTime) TouchAt(play, 1.0f, TouchPhase::Began, PlayfieldHarness::ScreenCentre());
        play.RunUntilSec(2.0f);
        EXPECT_EQ(play.points().Get(c.expected), 1);
        EXPECT_EQ(play.points().GetNotesTotal(), 1);
    }
}

}  // namespace
}  // namespace korvane::test
