/*
 * Checks what an audio source produces as frames go by, by comparing its latest output with the
 * samples of the clip it plays. Each headless frame mixes 800 audio frames, so the tests can work
 * out which clip sample belongs at each place and mostly compare exactly. They share one order:
 * set the clip, run one frame to get the clock going, call Play, then run the frames to be
 * measured. One test calls the mixer directly, because muting shows in the mix and not in the
 * source's own output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "tests/support/HeadlessApp.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

constexpr int kRate = 48000;
constexpr int kFramesPerStep = kRate / 60;  // 800 frames mixed per headless frame at 60 fps

// A mono sine at the mixer rate, so output frame i is clip sample i exactly.
std::shared_ptr<AudioClip> Sine(int frames, double hz) {
    auto clip = AudioClip::Create("sine", frames, 1, kRate);
    std::vector<float> data((size_t)frames);
    for (int i = 0; i < frames; ++i) data[(size_t)i] = 0.5f * (float)std::sin(2.0 * M_PI * hz * i / kRate);
    EXPECT_TRUE(clip->SetData(data, 0));
    return clip;
}

// Returns the newest samples of one channel, oldest first, so the last element is the latest
// sample mixed.
std::vector<float> Output(const AudioSource& source, int count, int channel = 0) {
    std::vector<float> out((size_t)count);
    source.GetOutputData(out, channel);
    return out;
}

// Members are built in order, so the app exists before the object that holds the source is
// created.
struct AudioSourceTest : ::testing::Test {
    korvane::test::HeadlessApp app;
    AudioSource* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
};

// Frame by frame, the newest 1024 output samples are the clip's samples up to the frames mixed.
TEST_F(AudioSourceTest, GetOutputDataFollowsASineClipFrameByFrame) {
    const auto clip = Sine(kRate, 440.0);
    std::vector<float> expected(clip->samples());
    ASSERT_TRUE(clip->GetData(expected, 0));
    source->SetClip(clip);
    app.RunFrames(1);  // the first frame has no elapsed time
    source->Play();
    for (int frame = 1; frame <= 10; ++frame) {
        app.RunFrames(1);
        const int played = frame * kFramesPerStep;
        const auto out = Output(*source, 1024);
        for (int i = 0; i < 1024; ++i) {
            // The window ends at the last frame played. After one frame that is 800 - 1024 = -224
            // for i = 0, so the first 224 values come from before Play and must be silent.
            const int sample = played - 1024 + i;
            ASSERT_EQ(out[(size_t)i], sample < 0 ? 0.0f : expected[(size_t)sample]) << "frame " << frame << " i " << i;
        }
        EXPECT_EQ(Output(*source, 1024, 1), out) << "a mono clip plays the same on both channels";
    }
}

TEST_F(AudioSourceTest, VolumeScalesTheOutputAndMuteKeepsIt) {
    source->SetClip(Sine(kRate, 440.0));
    source->SetVolume(0.5f);
    source->SetMute(true);
    app.RunFrames(1);
    source->Play();
    app.RunFrames(3);
    std::vector<float> clipData(kRate);
    ASSERT_TRUE(source->clip()->GetData(clipData, 0));
    const auto out = Output(*source, 512);
    const int played = 3 * kFramesPerStep;
    // Three frames make 2400 samples, so the window covers clip samples 1888 to 2399. They carry
    // the volume but not the mute, and the source keeps playing.
    for (int i = 0; i < 512; ++i) ASSERT_EQ(out[(size_t)i], clipData[(size_t)(played - 512 + i)] * 0.5f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, AMutedSourceIsLeftOutOfTheMix) {
    source->SetClip(Sine(kRate, 440.0));
    app.RunFrames(1);
    source->Play();
    app.RunFrames(2);
    // Mixed as the device's callback would mix the next block.
    auto mixBlock = [] {
        engine::AudioMixer& mixer = engine::AudioMixer::I();
        // The mixer takes the device's role only for this one block and is then handed back to the
        // headless frames.
        mixer.SetDrive(engine::AudioMixer::Drive::Device);
        // Filled with ones, so a result of 0 proves that Mix wrote silence over the buffer and did
        // not just leave it alone.
        std::vector<float> out(256 * engine::AudioMixer::kChannels, 1.0f);
        mixer.Mix(out.data(), 256, engine::AudioMixer::SteadySeconds());
        mixer.SetDrive(engine::AudioMixer::Drive::Headless);
        float loudest = 0;
        for (float sample : out) loudest = std::max(loudest, std::abs(sample));
        return loudest;
    };
    // A block of 256 frames holds over two periods of 440 Hz (about 109 frames each), so it
    // contains peaks close to the sine's 0.5.
    EXPECT_GT(mixBlock(), 0.4f);
    source->SetMute(true);
    EXPECT_EQ(mixBlock(), 0.0f);
}

TEST_F(AudioSourceTest, AClipStopsAtItsEndUnlessLooped) {
    // 1000 frames: over within two headless frames (1600 frames mixed).
    source->SetClip(Sine(1000, 480.0));
    app.RunFrames(1);
    source->Play();
    app.RunFrames(2);
    EXPECT_FALSE(source->isPlaying());
    // Of the 1600 frames mixed, the last 600 are 1000 to 1599, all beyond the clip's final sample
    // 999.
    const auto tail = Output(*source, 600);
    for (float v : tail) ASSERT_EQ(v, 0.0f) << "after its end the source produces silence";

    source->SetLoop(true);
    source->Play();
    app.RunFrames(2);
    EXPECT_TRUE(source->isPlaying());
    // 1600 frames in: the loop is 600 frames into its second round.
    std::vector<float> clip(1000);
    ASSERT_TRUE(source->clip()->GetData(clip, 0));
    const auto out = Output(*source, 600);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(out[(size_t)i], clip[(size_t)i]);
}

TEST_F(AudioSourceTest, StopSilencesAtOnceAndPlayStartsOver) {
    const auto clip = Sine(kRate, 440.0);
    source->SetClip(clip);
    app.RunFrames(1);
    source->Play();
    app.RunFrames(5);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    app.RunFrames(2);
    for (float v : Output(*source, 1024)) ASSERT_EQ(v, 0.0f);

    source->Play();
    app.RunFrames(1);
    // One frame's worth from the very beginning of the clip; a source that resumed where it was
    // stopped would give later samples.
    std::vector<float> start(kFramesPerStep);
    ASSERT_TRUE(clip->GetData(start, 0));
    EXPECT_EQ(Output(*source, kFramesPerStep), start);
}

TEST_F(AudioSourceTest, PitchTwoPlaysTheClipTwiceAsFast) {
    const auto clip = Sine(kRate, 100.0);
    source->SetClip(clip);
    source->SetPitch(2.0f);
    app.RunFrames(1);
    source->Play();
    app.RunFrames(1);
    std::vector<float> data(kRate);
    ASSERT_TRUE(clip->GetData(data, 0));
    const auto out = Output(*source, kFramesPerStep);
    // At pitch 2 each output step skips a clip sample, so output 799 is sample 1598. The 800
    // frames use up 1600 of the clip, which time() reports as 1600 / 48000, about 0.033 seconds.
    for (int i = 0; i < kFramesPerStep; ++i) ASSERT_EQ(out[(size_t)i], data[(size_t)(2 * i)]);
    EXPECT_NEAR(source->time(), 2.0f * kFramesPerStep / kRate, 1e-6f);
}

}  // namespace
