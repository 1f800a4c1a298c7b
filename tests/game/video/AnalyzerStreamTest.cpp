#include "game/video/AnalyzerStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSampleQueue.h"
#include "engine/audio/AudioSource.h"
#include "game/video/OfflineGenerator.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LoopbackFileServer.h"

namespace korvane {
namespace {

const std::string kHitsFile = KORVANE_DEMO_MEDIA_DIR "/korvDemo001.mp4";

// The generator's sheet for sources given directly, with a fixed seed.
std::vector<Note> Generate(test::HeadlessApp& app, const StreamSources& sources, TubeAudioAnalyzer*& analyzer) {
    analyzer = TubeAudioAnalyzer::Create();
    static_cast<AnalyzerStream&>(analyzer->youtubePlayer).SetSources(sources);
    analyzer->rand.SetSeed(11);
    analyzer->Play("korvDemo001", {});
    EXPECT_TRUE(app.RunUntil([&] { return analyzer->terminated; }, 60 * 70));
    return {analyzer->notes->begin(), analyzer->notes->begin() + analyzer->notesIndex};
}

TEST(AnalyzerStreamTest, SeparateSoundStreamIsTheClockAndTheSamePlayAsOneMuxedStream) {
    test::HeadlessApp app;
    TubeAudioAnalyzer* separate = nullptr;
    const std::vector<Note> fromSound = Generate(app, StreamSources{kHitsFile, kHitsFile, {}, "test"}, separate);
    auto& stream = static_cast<AnalyzerStream&>(separate->youtubePlayer);
    EXPECT_EQ(separate->vp(), &stream.audioPlayer());
    EXPECT_FALSE(stream.youtubePlayer().videoPlayer()->isPrepared());  // stopped: only the sound is needed

    TubeAudioAnalyzer* muxed = nullptr;
    const std::vector<Note> fromOne = Generate(app, StreamSources{kHitsFile, "", {}, "test"}, muxed);
    EXPECT_EQ(muxed->vp(), &static_cast<AnalyzerStream&>(muxed->youtubePlayer).videoPlayer());
    ASSERT_GT(fromOne.size(), 40u);
    EXPECT_EQ(fromSound, fromOne);
}

// A stream whose connection drops at about 10 s and cannot be opened again: the generator's sheet
// ends there, like at the end of the video, rather than the generator starting the video over.
TEST(AnalyzerStreamTest, AStreamThatBreaksOffEndsTheSheetWhereItBroke) {
    test::HeadlessApp app;
    test::LoopbackFileServer server(KORVANE_DEMO_MEDIA_DIR);
    server.DropAfter(2000000);  // of 12 MB for 60 s
    TubeAudioAnalyzer* analyzer = nullptr;
    const std::vector<Note> sheet =
        Generate(app, StreamSources{server.Url("korvDemo001.mp4"), "", {}, "test"}, analyzer);
    ASSERT_TRUE(analyzer->terminated) << "the generator went on past the break";
    int lastNoteMs = 0;
    for (const Note& note : sheet)
        if (note.type != Note::Type::Terminate) lastNoteMs = std::max(lastNoteMs, note.msec);
    EXPECT_GT(lastNoteMs, 3000);
    EXPECT_LT(lastNoteMs, 11000) << "notes only from what arrived before the break";
}

TEST(AnalyzerStreamTest, ThePlayerNeverHearsTheGeneratorAndAMuxedStreamDecodesNoPicture) {
    test::HeadlessApp app;
    TubeAudioAnalyzer* analyzer = TubeAudioAnalyzer::Create();
    auto& stream = static_cast<AnalyzerStream&>(analyzer->youtubePlayer);
    stream.SetSources(StreamSources{kHitsFile, "", {}, "test"});
    analyzer->Play("korvDemo001", {});
    ASSERT_TRUE(app.RunUntil([&] { return analyzer->vp() && analyzer->vp()->time() > 5.0; }, 60 * 10));
    for (engine::VideoPlayer* player : {stream.youtubePlayer().videoPlayer(), stream.youtubePlayer().audioPlayer()}) {
        ASSERT_NE(player->targetAudioSource(), nullptr);
        EXPECT_TRUE(player->targetAudioSource()->mute());
    }
    EXPECT_TRUE(stream.youtubePlayer().videoPlayer()->isPlaying());
    EXPECT_EQ(stream.youtubePlayer().videoPlayer()->texture(), nullptr);
    // Muted, yet the samples are there to read; headless they are heard the moment they are mixed.
    std::vector<float> samples(TubeAudioAnalyzer::audioSampleCountPerFrame);
    EXPECT_NEAR(stream.videoPlayer().GetOutputData(samples, 0), 0.0, 1e-9);
    float sum = 0;
    for (float s : samples) sum += std::abs(s);
    EXPECT_GT(sum / static_cast<float>(samples.size()), 0.05f);
}

// With a sound stream of its own the picture player is stopped once; coming back from the background
// resumes what the generator listens to and leaves the picture stopped.
TEST(AnalyzerStreamTest, ReturnFromTheBackgroundDoesNotRestartAStoppedPicture) {
    test::HeadlessApp app;
    TubeAudioAnalyzer* analyzer = TubeAudioAnalyzer::Create();
    auto& stream = static_cast<AnalyzerStream&>(analyzer->youtubePlayer);
    stream.SetSources(StreamSources{kHitsFile, kHitsFile, {}, "test"});
    analyzer->Play("korvDemo001", {});
    ASSERT_TRUE(app.RunUntil([&] { return analyzer->vp() && analyzer->vp()->time() > 3.0; }, 60 * 10));
    engine::VideoPlayer* picture = stream.youtubePlayer().videoPlayer();
    engine::VideoPlayer* sound = stream.youtubePlayer().audioPlayer();
    ASSERT_FALSE(picture->isPrepared());
    for (bool viaPause : {false, true}) {
        if (viaPause) stream.youtubePlayer().Pause();  // the platform paused the stream meanwhile
        app.backend().SetFocused(false);
        app.RunFrames(1);
        app.backend().SetFocused(true);
        app.RunFrames(3);
        EXPECT_FALSE(picture->isPrepared() || picture->isPlaying()) << "via pause " << viaPause;
        EXPECT_TRUE(sound->isPlaying()) << "via pause " << viaPause;
        EXPECT_FALSE(stream.isPauseRequested());
    }
    const double before = analyzer->vp()->time();
    app.RunFrames(30);
    EXPECT_NEAR(analyzer->vp()->time() - before, 0.5, 0.02);
}

// On a sound device a block is mixed ahead of the listener: the samples read are the newest block,
// which is heard only after the device's buffer and the block itself have played.
TEST(AnalyzerStreamTest, OnADeviceTheSamplesReadAreAheadOfThePlayersTimeByWhatIsNotHeardYet) {
    test::HeadlessApp app;
    TubeAudioAnalyzer* analyzer = TubeAudioAnalyzer::Create();
    auto& stream = static_cast<AnalyzerStream&>(analyzer->youtubePlayer);
    stream.SetSources(StreamSources{kHitsFile, "", {}, "test"});
    analyzer->Play("korvDemo001", {});
    ASSERT_TRUE(app.RunUntil([&] { return analyzer->vp() && analyzer->vp()->time() > 3.0; }, 60 * 10));

    constexpr int kBlock = 1024;
    // A block mixed from a queue the decoder has not filled yet would end early; on a busy machine
    // the headless run can be ahead of the decoder, so wait for a whole block.
    const auto& queue = stream.youtubePlayer().videoPlayer()->targetAudioSource()->stream();
    ASSERT_TRUE(queue);
    for (int i = 0; i < 500 && queue->queuedFrames() < 2 * kBlock; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(queue->queuedFrames(), 2 * kBlock);

    engine::AudioMixer& mixer = engine::AudioMixer::I();
    mixer.SetDrive(engine::AudioMixer::Drive::Device);  // as the device's callback would mix
    constexpr double kDeviceBuffer = 0.030;
    std::vector<float> out(kBlock * engine::AudioMixer::kChannels);
    const double mixedAt = engine::AudioMixer::SteadySeconds();
    mixer.Mix(out.data(), kBlock, mixedAt + kDeviceBuffer);
    std::vector<float> samples(TubeAudioAnalyzer::audioSampleCountPerFrame);
    const double ahead = stream.videoPlayer().GetOutputData(samples, 0);
    const double readBy = engine::AudioMixer::SteadySeconds();
    mixer.SetDrive(engine::AudioMixer::Drive::Headless);

    const double heardEnd = kDeviceBuffer + static_cast<double>(kBlock) / engine::AudioMixer::kSampleRate;
    EXPECT_LE(ahead, heardEnd + 1e-9);
    EXPECT_GE(ahead, heardEnd - (readBy - mixedAt) - 1e-9);
}

}  // namespace
}  // namespace korvane
