#include "game/video/TubeAudioAnalyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "game/video/YoutubeUrl.h"
#include "tests/support/HeadlessApp.h"

namespace korvane {
namespace {

constexpr float kBaseLevel = 0.1f;

// Pulses of loudness on a steady level: each lasts one 60-fps frame of video time, so the capture in
// that frame measures a rise of `rise` and the next one a fall.
struct Signal {
    std::map<int, float> risesByFrame;  // video frame (1/60 s) -> rise

    float LevelAt(double videoTime) const {
        const int frame = static_cast<int>(std::lround(videoTime * 60.0));
        const auto found = risesByFrame.find(frame);
        return found == risesByFrame.end() ? kBaseLevel : kBaseLevel + found->second;
    }
};

// A player whose time is the simulated time since it was started, and whose sound is a signal.
class FakePlayer : public AnalyzerPlayer {
public:
    bool prepared = false;
    bool stalled = false;  // Play does not start it
    double lengthSec = 60;
    std::string streamUrl = "stream";
    Signal signal;
    int playCalls = 0;
    int stopCalls = 0;
    double timeAtStop = -1;
    // How far the output runs ahead of time(), as on a sound device whose buffer is not heard yet.
    double outputAheadSec = 0;

    bool isPlaying() const override { return playing_; }
    bool isPrepared() const override { return prepared; }
    bool isFinished() const override { return false; }
    double time() const override {
        return playing_ ? std::min(engine::Time::unscaledTimeAsDouble() - startedAt_, lengthSec) : 0.0;
    }
    double length() const override { return prepared ? lengthSec : 0.0; }
    std::string url() const override { return streamUrl; }
    void Play() override {
        ++playCalls;
        if (playing_ || stalled) return;
        playing_ = true;
        startedAt_ = engine::Time::unscaledTimeAsDouble();
    }
    void Stop() override {
        ++stopCalls;
        if (playing_) timeAtStop = time();
        playing_ = false;
    }
    double GetOutputData(std::span<float> samples, int channel) override {
        EXPECT_EQ(channel, 0);
        std::fill(samples.begin(), samples.end(), playing_ ? signal.LevelAt(time() + outputAheadSec) : 0.0f);
        return outputAheadSec;
    }

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

class FakeStream : public AnalyzerStreamPlayer {
public:
    FakePlayer video;
    FakePlayer audio;
    std::vector<std::string> playedUrls;
    int urlsUntilPrepared = 1;
    bool pauseRequested = false;
    int plays = 0;
    int resumes = 0;

    FakeStream() { audio.streamUrl.clear(); }  // one muxed stream unless a test says otherwise

    void PlayUrl(const std::string& url) override {
        playedUrls.push_back(url);
        if (static_cast<int>(playedUrls.size()) >= urlsUntilPrepared) video.prepared = audio.prepared = true;
    }
    void Play() override { ++plays; }
    bool isPauseRequested() const override { return pauseRequested; }
    void Resume() override { ++resumes; }
    AnalyzerPlayer& videoPlayer() override { return video; }
    AnalyzerPlayer& audioPlayer() override { return audio; }
};

// An analyzer on a fake stream in a headless engine, with what it reports recorded.
struct Rig {
    explicit Rig(double stepSeconds = 1.0 / 60.0) : app(stepSeconds) {
        analyzer = engine::GameObject::Create("TubeAudioAnalyzer")->AddComponent<TubeAudioAnalyzer>(stream);
        analyzer->rand.SetSeed(20240601);
        analyzer->setNotes = [this](const std::shared_ptr<TubeAudioAnalyzer::NotesArray>& shared) {
            EXPECT_EQ(shared, analyzer->notes);
            ++publishes;
        };
        analyzer->setRatio = [this](float value) { ratios.push_back(value); };
    }

    void Start(double lengthSec) {
        stream.video.lengthSec = stream.audio.lengthSec = lengthSec;
        analyzer->Play("vidAnalyzed", [this] {
            ++readyCalls;
            videoTimeWhenReady = analyzer->vp()->time();
            terminatedWhenReady = analyzer->terminated;
        });
    }
    FakePlayer& clock() { return stream.audio.streamUrl.empty() ? stream.video : stream.audio; }
    bool RunUntilVideoTime(double seconds) {
        return app.RunUntil([&] { return analyzer->vp() && analyzer->vp()->time() >= seconds; }, 200000);
    }
    // Runs until the analyzer has written its Terminate.
    bool RunToEnd() {
        return app.RunUntil([&] { return analyzer->terminated; }, 200000);
    }
    std::vector<Note> Sheet() const {
        return {analyzer->notes->begin(), analyzer->notes->begin() + analyzer->notesIndex};
    }

    FakeStream stream;  // outlives the engine, whose objects refer to it
    test::HeadlessApp app;
    TubeAudioAnalyzer* analyzer = nullptr;
    int publishes = 0;
    int readyCalls = 0;
    double videoTimeWhenReady = -1;
    bool terminatedWhenReady = false;
    std::vector<float> ratios;
};

// The written time of an onset captured at video frame `frame`: one frame earlier, truncated.
int WrittenMs(int frame) { return static_cast<int>(std::floor((frame - 1) * 1000.0 / 60.0)); }

bool IsTraceNode(const Note& note) { return note.type == Note::Type::Trace && note.meta == 0; }

// Times of the onsets: taps and trace heads, not the nodes that follow a head.
std::vector<int> TimesOf(const std::vector<Note>& notes) {
    std::vector<int> times;
    for (const Note& note : notes)
        if (!IsTraceNode(note)) times.push_back(note.msec);
    return times;
}

void ExpectTimesNear(const std::vector<int>& actual, const std::vector<int>& expectedFrames) {
    ASSERT_EQ(actual.size(), expectedFrames.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], WrittenMs(expectedFrames[i]), 1) << "note " << i;
}

// Captures start at 2 s (frame 120); a unit closes once it spans 3 s: unit 0 holds frames 120 to 300,
// unit 1 frames 301 to 481, unit m frames 120 + 181 m to 300 + 181 m (give or take a frame).
constexpr int UnitStart(int unit) { return 120 + 181 * unit; }

TEST(TubeAudioAnalyzerTest, CloseOnsetsMergeToTheLouderAndOnEqualLoudnessTheLater) {
    Rig rig;
    rig.stream.video.signal.risesByFrame = {
        {150, 0.3f}, {158, 0.5f},  // 0.133 s apart: the louder, later one stays
        {180, 0.5f}, {188, 0.3f},  // the louder, earlier one stays
        {210, 0.4f}, {218, 0.4f},  // equal: the later one stays
        {240, 0.3f}, {251, 0.3f},  // 0.183 s apart: both stay
    };
    rig.Start(60);
    ASSERT_TRUE(rig.RunUntilVideoTime(5.5));
    ExpectTimesNear(TimesOf(rig.Sheet()), {158, 180, 218, 240, 251});
}

// On a sound device the samples read in a frame are heard a buffer later than the player's time;
// the onsets keep the time of the sound they were measured in.
TEST(TubeAudioAnalyzerTest, OnsetsKeepTheirTimeWhenTheOutputRunsAheadOfThePlayer) {
    for (double ahead : {0.0, 0.05}) {
        Rig rig;
        rig.stream.video.outputAheadSec = ahead;
        rig.stream.video.signal.risesByFrame = {{150, 0.3f}, {200, 0.3f}, {280, 0.3f}};
        rig.Start(60);
        ASSERT_TRUE(rig.RunUntilVideoTime(5.5));
        ExpectTimesNear(TimesOf(rig.Sheet()), {150, 200, 280});
    }
}

TEST(TubeAudioAnalyzerTest, ChainOfOnsetsATenthApartMergesOverSeveralPasses) {
    Rig rig;
    // Pass 1 keeps 156, 168 and 174 (the later of each equal pair, the last one alone); pass 2 merges
    // 168 into 174; pass 3 finds 156 and 174 0.3 s apart and merges nothing.
    rig.stream.video.signal.risesByFrame = {{150, 0.3f}, {156, 0.3f}, {162, 0.3f}, {168, 0.3f}, {174, 0.3f}};
    rig.Start(60);
    ASSERT_TRUE(rig.RunUntilVideoTime(5.5));
    ExpectTimesNear(TimesOf(rig.Sheet()), {156, 174});
}

TEST(TubeAudioAnalyzerTest, MergeRuleAtTheExactInterval) {
    struct Case {
        std::vector<SecVol> onsets;
        std::vector<SecVol> kept;
    };
    const Case cases[] = {
        {{{2.5f, 0.3f}, {2.65f, 0.2f}}, {{2.5f, 0.3f}, {2.65f, 0.2f}}},  // 0.15 apart: both
        {{{2.5f, 0.3f}, {2.649f, 0.2f}}, {{2.5f, 0.3f}}},                // 0.149: the louder
        {{{2.5f, 0.2f}, {2.649f, 0.3f}}, {{2.649f, 0.3f}}},
        {{{2.5f, 0.2f}, {2.649f, 0.2f}}, {{2.649f, 0.2f}}},  // equal: the later
        {{{1.0f, 0.1f}, {1.1f, 0.1f}, {1.2f, 0.1f}, {1.3f, 0.1f}}, {{1.1f, 0.1f}, {1.3f, 0.1f}}},
        {{}, {}},
    };
    std::vector<SecVol> scratch;
    for (const Case& c : cases) {
        std::vector<SecVol> candidates = c.onsets;
        TubeAudioAnalyzer::MergeCloseOnsets(candidates, scratch);
        ASSERT_EQ(candidates.size(), c.kept.size());
        for (size_t i = 0; i < candidates.size(); ++i) {
            EXPECT_EQ(candidates[i].sec, c.kept[i].sec);
            EXPECT_EQ(candidates[i].vol, c.kept[i].vol);
        }
    }
}

TEST(TubeAudioAnalyzerTest, FifteenOnsetsKeepTheElevenLoudestRankedInTimeOrder) {
    Rig rig;
    // Loudness order by position: rise = 0.2 + 0.02 * strength; the 11 strongest (4 to 14) stay.
    const int strength[15] = {7, 0, 12, 3, 14, 9, 1, 5, 11, 2, 13, 6, 10, 4, 8};
    std::vector<int> keptFrames;
    std::vector<int> keptRanks;
    for (int unit = 0; unit < 2; ++unit) {
        for (int j = 0; j < 15; ++j) {
            const int frame = UnitStart(unit) + 8 + 12 * j;  // 0.2 s apart, all inside the unit
            rig.stream.video.signal.risesByFrame[frame] = 0.2f + 0.02f * static_cast<float>(strength[j]);
            if (unit == 0 && strength[j] >= 4) {
                keptFrames.push_back(frame);
                keptRanks.push_back(14 - strength[j]);
            }
        }
    }
    rig.Start(60);
    ASSERT_TRUE(rig.RunUntilVideoTime(5.5));
    const std::vector<Note> first = rig.Sheet();
    ExpectTimesNear(TimesOf(first), keptFrames);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].type, Note::Type::Tap);
        EXPECT_EQ(first[i].lvl, keptRanks[i]);
        EXPECT_GE(first[i].x, 0);
        EXPECT_LE(first[i].x, 3);
        if (i < 3) {
            EXPECT_EQ(first[i].y, 0);
        }
    }

    // The second unit may hold traces; its first three onsets (heads or taps) are on row 0 too.
    ASSERT_TRUE(rig.RunUntilVideoTime(8.5));
    const std::vector<Note> all = rig.Sheet();
    int onsets = 0;
    for (size_t i = first.size(); i < all.size(); ++i) {
        if (IsTraceNode(all[i])) continue;
        if (onsets < 3) {
            EXPECT_EQ(all[i].y, 0) << "onset " << onsets;
        }
        ++onsets;
    }
    EXPECT_EQ(onsets, 11);
}

TEST(TubeAudioAnalyzerTest, FirstOnsetOfAUnitTooCloseToThePreviousLastNoteIsDropped) {
    // The previous unit's last onset at frame 297 is written at frame 296. The next unit's first
    // onset is louder, so if both had landed in one unit the merge would have kept it instead.
    struct Case {
        int nextFrame;
        bool kept;
    };
    for (const Case c : {Case{304, false}, Case{306, true}}) {
        Rig rig;
        rig.stream.video.signal.risesByFrame = {{297, 0.2f}, {c.nextFrame, 0.4f}, {330, 0.3f}};
        rig.Start(60);
        ASSERT_TRUE(rig.RunUntilVideoTime(8.5));
        std::vector<int> expected = {297};
        if (c.kept) expected.push_back(c.nextFrame);
        expected.push_back(330);
        ExpectTimesNear(TimesOf(rig.Sheet()), expected);
    }
}

// Every trace run is a head whose meta counts the run, then nodes spaced evenly from the head, every
// odd node on its predecessor's cell and every even one at most one cell away on one axis, all
// before the next onset.
void ExpectWellFormedTraces(const std::vector<Note>& sheet) {
    for (size_t h = 0; h < sheet.size(); ++h) {
        if (sheet[h].type != Note::Type::Trace || sheet[h].meta == 0) continue;
        const int run = sheet[h].meta;
        ASSERT_GE(run, 2);
        ASSERT_LE(h + run, sheet.size());
        const int step = sheet[h + 1].msec - sheet[h].msec;
        EXPECT_GE(step, 299);
        for (int n = 1; n < run; ++n) {
            const Note& node = sheet[h + n];
            const Note& before = sheet[h + n - 1];
            EXPECT_EQ(node.type, Note::Type::Trace);
            EXPECT_EQ(node.meta, 0);
            EXPECT_EQ(node.lvl, sheet[h].lvl);
            EXPECT_EQ(node.msec - before.msec, step);
            const int moved = std::abs(node.x - before.x) + std::abs(node.y - before.y);
            EXPECT_LE(moved, n % 2 == 1 ? 0 : 1) << "node " << n;
        }
        if (h + run < sheet.size()) {
            EXPECT_LT(sheet[h + run - 1].msec, sheet[h + run].msec);
        }
        h += run - 1;
    }
}

TEST(TubeAudioAnalyzerTest, TracesNeverInTheFirstUnitNorAtHalfASecondButJustAbove) {
    struct Case {
        int spacingFrames;
        bool tracesAfterFirstUnit;
    };
    // 30 frames are exactly 500 ms between written times (frames chosen off the millisecond grid's
    // rounding edges); 31 frames are 516 or 517 ms.
    for (const Case c : {Case{30, false}, Case{31, true}}) {
        Rig rig;
        for (int frame = 122; frame < 60 * 40; frame += c.spacingFrames)
            rig.stream.video.signal.risesByFrame[frame] = 0.3f;
        rig.Start(60);
        ASSERT_TRUE(rig.RunUntilVideoTime(5.5));
        ASSERT_GE(rig.analyzer->notesIndex, 5);
        for (const Note& note : rig.Sheet()) EXPECT_EQ(note.type, Note::Type::Tap) << "trace in the first unit";
        ASSERT_TRUE(rig.RunUntilVideoTime(40));
        const std::vector<Note> sheet = rig.Sheet();
        const int traces = static_cast<int>(
            std::count_if(sheet.begin(), sheet.end(), [](const Note& n) { return n.type == Note::Type::Trace; }));
        if (c.tracesAfterFirstUnit) {
            EXPECT_GT(traces, 0);
            ExpectWellFormedTraces(sheet);
        } else {
            EXPECT_EQ(traces, 0);
            for (size_t i = 1; i < sheet.size(); ++i) EXPECT_EQ(sheet[i].msec - sheet[i - 1].msec, 500);
        }
    }
}

TEST(TubeAudioAnalyzerTest, TraceShapesOfTheShortestAndOfOneSecond) {
    struct Case {
        int durationMs;
        int nodes;
        int stepMs;
    };
    bool secondNodeMoved = false;
    for (const Case c : {Case{300, 1, 300}, Case{1000, 3, 333}}) {
        for (int seed = 1; seed <= 24; ++seed) {
            Rand rand(seed);
            TubeAudioAnalyzer::NotesArray sheet(8);
            sheet[0] = {Note::Type::Tap, 1000, 0, 0, 4, 0};
            sheet[1] = {Note::Type::Trace, 2000, 3, 1, 2, c.durationMs};
            sheet[2] = {Note::Type::Tap, 4000, 1, 2, 0, 0};
            ASSERT_EQ(TubeAudioAnalyzer::ExpandTraces(sheet, 0, 3, rand), 3 + c.nodes);
            EXPECT_EQ(sheet[0].type, Note::Type::Tap);
            EXPECT_EQ(sheet[1].meta, c.nodes + 1);
            for (int n = 1; n <= c.nodes; ++n) {
                const Note& node = sheet[1 + n];
                const Note& before = sheet[n];
                EXPECT_EQ(node.type, Note::Type::Trace);
                EXPECT_EQ(node.msec, 2000 + n * c.stepMs);
                EXPECT_EQ(node.lvl, 2);
                EXPECT_EQ(node.meta, 0);
                const int moved = std::abs(node.x - before.x) + std::abs(node.y - before.y);
                if (n % 2 == 1) {
                    EXPECT_EQ(moved, 0) << "node " << n;
                } else {
                    EXPECT_LE(moved, 1);
                    secondNodeMoved |= moved == 1;
                }
            }
            EXPECT_EQ(sheet[2 + c.nodes], (Note{Note::Type::Tap, 4000, 1, 2, 0, 0}));
        }
    }
    EXPECT_TRUE(secondNodeMoved);
}

TEST(TubeAudioAnalyzerTest, ThirtyMinuteVideoEndsAt1196_7WithTerminateAt1199_7) {
    Rig rig;
    for (int frame = 130; frame < 60 * 1800; frame += 29) rig.stream.video.signal.risesByFrame[frame] = 0.3f;
    rig.Start(1800);
    ASSERT_TRUE(rig.RunToEnd());
    const double endTime = rig.clock().timeAtStop;
    EXPECT_GT(endTime, 1196.7);
    EXPECT_LT(endTime, 1196.7 + 10.0 / 60.0);  // at most a unit's few frames later
    const std::vector<Note> sheet = rig.Sheet();
    ASSERT_GT(sheet.size(), 2000u);
    EXPECT_EQ(sheet.back().type, Note::Type::Terminate);
    EXPECT_EQ(sheet.back().msec, 1199700);
    EXPECT_LT(sheet[sheet.size() - 2].msec, 1196700);
    for (size_t i = 0; i + 1 < sheet.size(); ++i) EXPECT_NE(sheet[i].type, Note::Type::Terminate);
    EXPECT_LE(rig.analyzer->secVolIndex, TubeAudioAnalyzer::secVolCapacity);
    EXPECT_GE(rig.stream.video.stopCalls, 1);
    EXPECT_GE(rig.stream.audio.stopCalls, 1);

    // Nothing happens any more once terminated.
    const int published = rig.publishes;
    rig.app.RunFrames(400);
    EXPECT_EQ(rig.publishes, published);
    EXPECT_EQ(rig.analyzer->notesIndex, static_cast<int>(sheet.size()));
}

TEST(TubeAudioAnalyzerTest, AboveSixtyFramesASecondCaptureStaysAtSixtyPerSecondOfVideo) {
    struct Case {
        double step;
    };
    for (const Case c : {Case{1.0 / 60.0}, Case{1.0 / 144.0}, Case{1.0 / 240.0}}) {
        Rig rig(c.step);
        rig.stream.video.signal.risesByFrame = {{200, 0.3f}, {400, 0.3f}, {620, 0.3f}};
        rig.Start(60);
        ASSERT_TRUE(rig.RunUntilVideoTime(12.0));
        const int captured = rig.analyzer->secVolIndex - 1;
        EXPECT_NEAR(captured, 600, 2) << "step " << c.step;
        // Onsets keep their times (a pulse lasts 1/60 s, so some frame of it is captured).
        const std::vector<int> times = TimesOf(rig.Sheet());
        ASSERT_EQ(times.size(), 3u) << "step " << c.step;
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], WrittenMs(std::vector<int>{200, 400, 620}[i]), 17);
    }
}

TEST(TubeAudioAnalyzerTest, ShortVideoStartsThePlayOnceTheAnalyzerHasTerminated) {
    Rig rig;
    rig.stream.video.signal.risesByFrame = {{150, 0.3f}, {200, 0.3f}};
    rig.Start(8.0);  // the end check fires past 4.7 s, before the analyzer is 7.5 s ahead
    ASSERT_TRUE(rig.RunToEnd());
    rig.app.RunFrames(3);
    EXPECT_EQ(rig.readyCalls, 1);
    EXPECT_TRUE(rig.terminatedWhenReady);
    const std::vector<Note> sheet = rig.Sheet();
    ASSERT_EQ(sheet.size(), 1u);  // the first unit never closed
    EXPECT_EQ(sheet[0].type, Note::Type::Terminate);
    EXPECT_EQ(sheet[0].msec, 7700);
    rig.app.RunFrames(120);
    EXPECT_EQ(rig.readyCalls, 1);
}

TEST(TubeAudioAnalyzerTest, EndCheckWaitsForTheRunningUnit) {
    Rig rig;
    // Unit 2 closes at frame 662; the end check would fire from 11.05 s (frame 664) on.
    rig.stream.video.signal.risesByFrame = {{500, 0.3f}, {600, 0.3f}, {650, 0.3f}};
    rig.Start(14.35);
    ASSERT_TRUE(rig.RunToEnd());
    EXPECT_GT(rig.clock().timeAtStop, 11.06);
    const std::vector<Note> sheet = rig.Sheet();
    ASSERT_EQ(sheet.size(), 4u);
    EXPECT_NEAR(sheet[2].msec, WrittenMs(650), 1);
    EXPECT_EQ(sheet[3].type, Note::Type::Terminate);
    EXPECT_EQ(sheet[3].msec, 14050);
}

TEST(TubeAudioAnalyzerTest, PreparationRetriesShowsProgressAndListensToTheSoundPlayer) {
    Rig rig;
    rig.stream.urlsUntilPrepared = 3;
    rig.stream.audio.streamUrl = "sound-stream";
    rig.stream.audio.signal.risesByFrame = {{150, 0.3f}, {200, 0.3f}};  // the picture player stays silent
    rig.Start(60);
    ASSERT_TRUE(rig.app.RunUntil([&] { return rig.analyzer->vp() != nullptr; }, 2000));
    const std::string url = YoutubeUrl::GetVideoURL("vidAnalyzed");
    EXPECT_EQ(rig.stream.playedUrls, (std::vector<std::string>(3, url)));
    // Retried after 3 s, then after 3 to 4 s: the stream was prepared between 6 and 7.1 s in.
    const float waited = engine::Time::unscaledTime();
    EXPECT_GT(waited, 6.0f);
    EXPECT_LT(waited, 7.2f);
    // While preparing the bar fills half over 15 s; then it starts at 0.5.
    ASSERT_GE(rig.ratios.size(), 2u);
    EXPECT_NEAR(rig.ratios[rig.ratios.size() - 2], waited / 15.0f * 0.5f, 0.01f);
    EXPECT_NEAR(rig.ratios.back(), 0.5f, 1e-6f);
    EXPECT_TRUE(std::is_sorted(rig.ratios.begin(), rig.ratios.end()));
    EXPECT_EQ(rig.analyzer->vp(), &rig.stream.audio);
    EXPECT_GE(rig.stream.video.stopCalls, 1);

    ASSERT_TRUE(rig.app.RunUntil([&] { return rig.readyCalls > 0; }, 2000));
    EXPECT_GT(rig.videoTimeWhenReady, 7.5);
    EXPECT_LT(rig.videoTimeWhenReady, 7.5 + 2.5 / 60.0);  // the frame after it passed 7.5 s
    EXPECT_GE(rig.ratios.back(), 0.9f);
    EXPECT_FALSE(rig.terminatedWhenReady);
    ExpectTimesNear(TimesOf(rig.Sheet()), {150, 200});
    rig.app.RunFrames(300);
    EXPECT_EQ(rig.readyCalls, 1);
}

TEST(TubeAudioAnalyzerTest, SheetThatWouldPassThePlayfieldCapacityEndsThere) {
    Rig rig;
    rig.analyzer->sheetCapacity = 20;
    // Onsets 0.25 s and 0.65 s apart in turn: 11 taps in the first unit, traces after it.
    int frame = 125;
    for (int i = 0; frame < 60 * 30; ++i) {
        rig.stream.video.signal.risesByFrame[frame] = 0.3f + 0.01f * static_cast<float>(i % 7);
        frame += i % 2 == 0 ? 15 : 39;
    }
    rig.Start(60);
    ASSERT_TRUE(rig.RunToEnd());
    EXPECT_LT(rig.clock().timeAtStop, 20.0);
    const std::vector<Note> sheet = rig.Sheet();
    ASSERT_LE(sheet.size(), 20u);
    ASSERT_GE(sheet.size(), 12u);
    EXPECT_EQ(sheet.back().type, Note::Type::Terminate);
    EXPECT_EQ(sheet.back().msec, sheet[sheet.size() - 2].msec + 1000);
    ExpectWellFormedTraces({sheet.begin(), sheet.end() - 1});
    for (size_t i = sheet.size(); i < 40; ++i) EXPECT_EQ((*rig.analyzer->notes)[i], Note{}) << i;
    EXPECT_GE(rig.stream.video.stopCalls, 1);
    EXPECT_GE(rig.publishes, 2);
}

TEST(TubeAudioAnalyzerTest, ComingBackFromTheBackgroundResumesTheAnalyzersPlayback) {
    Rig rig;
    rig.Start(60);
    rig.app.backend().SetPaused(true);  // before the clock player is chosen: nothing to resume
    rig.app.RunFrames(1);
    rig.app.backend().SetPaused(false);
    rig.app.RunFrames(1);
    EXPECT_EQ(rig.stream.plays + rig.stream.resumes, 0);

    ASSERT_TRUE(rig.RunUntilVideoTime(3));
    rig.app.backend().SetPaused(true);
    rig.app.RunFrames(1);
    EXPECT_EQ(rig.stream.plays, 0);
    rig.app.backend().SetPaused(false);
    rig.app.RunFrames(1);
    EXPECT_EQ(rig.stream.plays, 1);

    // Losing focus counts as the background; the stream player's own pause takes its resume.
    rig.stream.pauseRequested = true;
    rig.app.backend().SetFocused(false);
    rig.app.RunFrames(1);
    rig.app.backend().SetPaused(true);  // still in the background: no change
    rig.app.RunFrames(1);
    rig.app.backend().SetFocused(true);
    rig.app.RunFrames(1);
    EXPECT_EQ(rig.stream.resumes, 1);
    rig.app.backend().SetPaused(false);  // already back: no change
    rig.app.RunFrames(1);
    EXPECT_EQ(rig.stream.resumes + rig.stream.plays, 2);
}

}  // namespace
}  // namespace korvane
