/*
 * Runs coroutines on a Worker component and checks in which frame each kind of wait lets them go
 * on. StartCoroutine runs the body up to its first wait at once; after that RunFrames resumes it,
 * and the body notes the frame number or a log line for the test to compare. Frames count from 1
 * and advance game time by 1/60 s, which fixes the expected numbers. Stopping, deactivating or
 * destroying the owner ends its coroutines, and so does an exception.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DebugCapture.h"
#include "engine/core/Time.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using korvane::test::HeadlessApp;

namespace {

class Worker : public Behaviour {
public:
    std::vector<int> resumedAt;  // frame counts at which the coroutine went on
    bool finished = false;

    Coroutine EveryFrame() {
        while (true) {
            co_await NextFrame();
            resumedAt.push_back(Time::frameCount());
        }
    }
    Coroutine Seconds(float s) {
        co_await WaitForSeconds(s);
        resumedAt.push_back(Time::frameCount());
        finished = true;
    }
    Coroutine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        resumedAt.push_back(Time::frameCount());
        finished = true;
    }
    // Reads the flag through the pointer at each check, so the flag must outlive the wait.
    Coroutine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        resumedAt.push_back(Time::frameCount());
    }
    Coroutine Child(std::vector<std::string>* log) {
        log->push_back("child start");
        co_await NextFrame();
        log->push_back("child end");
    }
    Coroutine Parent(std::vector<std::string>* log) {
        log->push_back("parent start");
        // Awaiting another coroutine runs it inside this one; the parent stays suspended until the
        // child's body has ended.
        co_await Child(log);
        log->push_back("parent after child @" + std::to_string(Time::frameCount()));
        co_await Child(log);
        log->push_back("parent end");
    }
    Coroutine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Coroutine EndOfFrameThenNext(std::vector<std::string>* log, Runtime* runtime) {
        co_await WaitForEndOfFrame();
        log->push_back(std::string("eof in end pass: ") + (runtime->inEndOfFramePass() ? "yes" : "no"));
        co_await NextFrame();
        log->push_back("next @" + std::to_string(Time::frameCount()));
    }
};

class CoroutineTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the app exists before the next
    // line creates an object in it.
    HeadlessApp app;
    Worker* worker = GameObject::Create("w")->AddComponent<Worker>();
};

TEST_F(CoroutineTest, RunsSynchronouslyToTheFirstYieldThenOncePerFrame) {
    worker->StartCoroutine(worker->EveryFrame());
    app.RunFrames(3);
    EXPECT_EQ(worker->resumedAt, (std::vector<int>{1, 2, 3}));
}

TEST_F(CoroutineTest, WaitForSecondsNeverResumesAtTimeScaleZeroWhileRealtimeDoes) {
    Worker* realtime = GameObject::Create("r")->AddComponent<Worker>();
    app.RunFrames(1);
    Time::SetTimeScale(0);
    worker->StartCoroutine(worker->Seconds(0.5f));
    // 0.49 s is 29.4 frames, rounded up to 30 after the first check in frame 2. A wait of 0.5 s
    // would be exactly 30 frames and hang on rounding.
    realtime->StartCoroutine(realtime->Realtime(0.49f));
    app.RunFrames(120);
    EXPECT_FALSE(worker->finished);
    EXPECT_TRUE(realtime->finished);
    // Started in frame 1; first checked in frame 2 (at 1/60 s), then 0.49 s more: frame 32.
    EXPECT_EQ(realtime->resumedAt, (std::vector<int>{32}));
    Time::SetTimeScale(1);
    // 40 frames are about 0.67 s, enough for the 0.5 s wait, which was held up by the zero scale
    // and not lost.
    app.RunFrames(40);
    EXPECT_TRUE(worker->finished);
}

TEST_F(CoroutineTest, WaitForSecondsResumesOnTheFirstFrameThatReachedTheTime) {
    app.RunFrames(1);  // time 0 at frame 1
    // 0.26 s is 15.6 frames, so the 16th frame after frame 1 is the first to reach it.
    worker->StartCoroutine(worker->Seconds(0.26f));
    app.RunFrames(30);
    // Frame n has time (n - 1) / 60; 0.26 s is first reached at frame 17.
    EXPECT_EQ(worker->resumedAt, (std::vector<int>{17}));

    Worker* zero = GameObject::Create("z")->AddComponent<Worker>();
    zero->StartCoroutine(zero->Seconds(0));
    EXPECT_FALSE(zero->finished);  // even a zero wait costs a frame
    app.RunFrames(1);
    EXPECT_TRUE(zero->finished);
}

TEST_F(CoroutineTest, WaitUntilIsFirstCheckedInTheNextFrame) {
    // Already true at the start, yet the coroutine still waits for a frame before it looks.
    bool flag = true;
    app.RunFrames(1);
    worker->StartCoroutine(worker->Until(&flag));
    EXPECT_TRUE(worker->resumedAt.empty());
    app.RunFrames(1);
    EXPECT_EQ(worker->resumedAt, (std::vector<int>{2}));
}

TEST_F(CoroutineTest, NestedCoroutineRunsAtOnceAndItsParentGoesOnWhenItEnds) {
    std::vector<std::string> log;
    worker->StartCoroutine(worker->Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    app.RunFrames(1);
    // One frame holds the end of the first child, the parent going on and the start of the second
    // child: nesting costs no frame of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child @1",
                                             "child start"}));
    app.RunFrames(1);
    EXPECT_EQ(log.back(), "parent end");
}

TEST_F(CoroutineTest, EndOfFrameResumesAfterRendering) {
    std::vector<std::string> log;
    worker->StartCoroutine(worker->EndOfFrameThenNext(&log, &app.runtime()));
    app.RunFrames(2);
    // The wait that begins at the end of frame 1 ends in frame 2, not once more in frame 1.
    EXPECT_EQ(log, (std::vector<std::string>{"eof in end pass: yes", "next @2"}));
}

TEST_F(CoroutineTest, CoroutinesEndWithTheirObjectOrDeactivationButNotWhenDisabled) {
    worker->StartCoroutine(worker->EveryFrame());
    app.RunFrames(1);
    worker->SetEnabled(false);
    app.RunFrames(1);
    EXPECT_EQ(worker->resumedAt.size(), 2u);  // disabling does not stop it
    worker->gameObject()->SetActive(false);
    app.RunFrames(2);
    EXPECT_EQ(worker->resumedAt.size(), 2u);
    worker->gameObject()->SetActive(true);
    app.RunFrames(1);
    EXPECT_EQ(worker->resumedAt.size(), 2u);  // re-activating does not restart it

    Worker* doomed = GameObject::Create("d")->AddComponent<Worker>();
    doomed->StartCoroutine(doomed->EveryFrame());
    // The Ref turns null when the object is removed, whereas the raw pointer would dangle.
    Ref<Worker> ref(doomed);
    Object::Destroy(doomed->gameObject());
    app.RunFrames(3);
    EXPECT_FALSE(ref);
}

TEST_F(CoroutineTest, StopCoroutineEndsOnlyThatOne) {
    CoroutineId first = worker->StartCoroutine(worker->EveryFrame());
    worker->StartCoroutine(worker->EveryFrame());
    app.RunFrames(1);
    worker->StopCoroutine(first);
    app.RunFrames(2);
    // Both note frame 1; afterwards one entry per frame is left.
    EXPECT_EQ(worker->resumedAt, (std::vector<int>{1, 1, 2, 3}));
}

TEST_F(CoroutineTest, AnExceptionEndsTheCoroutineWithAnErrorLine) {
    DebugCapture capture;
    worker->StartCoroutine(worker->Throws());
    // The exception is thrown in frame 1 and must not leave RunFrames; the second frame shows that
    // the loop goes on.
    app.RunFrames(2);
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST_F(CoroutineTest, StartingOnAnInactiveObjectIsRefused) {
    DebugCapture capture;
    worker->gameObject()->SetActive(false);
    // The returned id reads as false when nothing was started.
    EXPECT_FALSE(worker->StartCoroutine(worker->EveryFrame()));
    EXPECT_TRUE(capture.Contains("inactive"));
}

}  // namespace
