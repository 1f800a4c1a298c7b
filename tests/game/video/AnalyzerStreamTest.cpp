#include "game/video/AnalyzerStream.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/video/OfflineGenerator.h"
#include "tests/support/HeadlessApp.h"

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
    // Muted, yet the samples are there to read.
    std::vector<float> samples(TubeAudioAnalyzer::audioSampleCountPerFrame);
    stream.videoPlayer().GetOutputData(samples, 0);
    float sum = 0;
    for (float s : samples) sum += std::abs(s);
    EXPECT_GT(sum / static_cast<float>(samples.size()), 0.05f);
}

}  // namespace
}  // namespace korvane
