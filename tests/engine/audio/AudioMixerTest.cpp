#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "tests/support/HeadlessApp.h"

namespace {

using engine::AudioBus;
using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::GameObject;

constexpr int kRate = AudioMixer::kSampleRate;
constexpr int kFramesPerStep = kRate / 60;  // frames mixed per headless frame at 60 fps
constexpr int kMixed = 2 * kFramesPerStep;  // what two frames mix

// A mono sine at the mixer rate, so output frame i is clip sample i exactly.
std::shared_ptr<AudioClip> Sine(double hz, float amplitude) {
    auto clip = AudioClip::Create("sine", kRate, 1, kRate);
    std::vector<float> data((size_t)kRate);
    for (int i = 0; i < kRate; ++i) data[(size_t)i] = amplitude * (float)std::sin(2.0 * M_PI * hz * i / kRate);
    EXPECT_TRUE(clip->SetData(data, 0));
    return clip;
}

std::vector<float> SourceOutput(const AudioSource& source, int channel = 0) {
    std::vector<float> out(kMixed);
    source.GetOutputData(out, channel);
    return out;
}

std::vector<float> MixedOutput(int channel = 0) {
    std::vector<float> out(kMixed);
    AudioMixer::I().GetOutputData(out, channel);
    return out;
}

struct AudioMixerTest : ::testing::Test {
    korvane::test::HeadlessApp app;

    ~AudioMixerTest() override {
        // The mixer outlives the test's runtime.
        AudioMixer::I().SetMasterVolume(1.0f);
        AudioMixer::I().SetBusVolume(AudioBus::Music, 1.0f);
        AudioMixer::I().SetBusVolume(AudioBus::Effects, 1.0f);
    }

    AudioSource* Speaker(std::shared_ptr<AudioClip> clip, AudioBus bus) {
        auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        source->SetBus(bus);
        return source;
    }
};

// The beat generator listens to a source's output: the volumes must never reach it, only the mix.
TEST_F(AudioMixerTest, VolumesScaleTheMixButNeverTheSourcesOutput) {
    AudioSource* music = Speaker(Sine(440.0, 0.5f), AudioBus::Music);
    app.RunFrames(1);  // the first frame has no elapsed time
    music->Play();
    app.RunFrames(2);
    const auto reference = SourceOutput(*music);
    ASSERT_EQ(MixedOutput(), reference) << "at full volume the mix is the source";

    struct Case {
        float master, musicBus, effectsBus, gain;
    };
    const Case cases[] = {
        {1.0f, 0.25f, 1.0f, 0.25f}, {0.5f, 1.0f, 1.0f, 0.5f}, {0.5f, 0.25f, 1.0f, 0.125f},  // master multiplies the bus
        {1.0f, 1.0f, 0.0f, 1.0f},  // another bus's volume changes nothing here
        {0.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        AudioMixer::I().SetMasterVolume(c.master);
        AudioMixer::I().SetBusVolume(AudioBus::Music, c.musicBus);
        AudioMixer::I().SetBusVolume(AudioBus::Effects, c.effectsBus);
        music->Play();  // from the start again
        app.RunFrames(2);
        EXPECT_EQ(SourceOutput(*music), reference) << "master " << c.master << " music " << c.musicBus;
        const auto mixed = MixedOutput();
        for (int i = 0; i < kMixed; ++i)
            ASSERT_FLOAT_EQ(mixed[(size_t)i], c.gain * reference[(size_t)i])
                << "master " << c.master << " music " << c.musicBus << " frame " << i;
    }
}

TEST_F(AudioMixerTest, EachBusHasItsOwnVolumeAndMasterActsBeforeTheClip) {
    // In phase and loud: together 1.8 at the peaks, which the clip would cut at full volume.
    AudioSource* music = Speaker(Sine(300.0, 0.9f), AudioBus::Music);
    AudioSource* effect = Speaker(Sine(300.0, 0.9f), AudioBus::Effects);
    app.RunFrames(1);
    music->Play();
    effect->Play();
    app.RunFrames(2);
    const auto tone = SourceOutput(*music);
    ASSERT_EQ(SourceOutput(*effect), tone);
    float loudest = 0.0f;
    for (float v : MixedOutput()) loudest = std::max(loudest, std::abs(v));
    EXPECT_EQ(loudest, 1.0f) << "at full volume the sum is clipped";

    AudioMixer::I().SetMasterVolume(0.5f);
    AudioMixer::I().SetBusVolume(AudioBus::Effects, 0.25f);
    music->Play();
    effect->Play();
    app.RunFrames(2);
    const auto mixed = MixedOutput(1);
    for (int i = 0; i < kMixed; ++i)
        ASSERT_NEAR(mixed[(size_t)i], 0.5f * (tone[(size_t)i] + 0.25f * tone[(size_t)i]), 1e-6f) << "frame " << i;
    EXPECT_EQ(effect->bus(), AudioBus::Effects);
    EXPECT_EQ(music->bus(), AudioBus::Music);
}

TEST_F(AudioMixerTest, VolumesAreClampedToZeroToOne) {
    AudioMixer& mixer = AudioMixer::I();
    mixer.SetMasterVolume(1.5f);
    EXPECT_EQ(mixer.masterVolume(), 1.0f);
    mixer.SetBusVolume(AudioBus::Effects, -0.5f);
    EXPECT_EQ(mixer.busVolume(AudioBus::Effects), 0.0f);
    mixer.SetBusVolume(AudioBus::Music, std::nanf(""));
    EXPECT_EQ(mixer.busVolume(AudioBus::Music), 0.0f);
}

}  // namespace
