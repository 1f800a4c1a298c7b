// The mixer's cost per device block: one looping music source plus 0 or 4 looping effect sources
// (the sound manager's channels), summed per bus, scaled by the bus and master volumes, clipped
// and kept in the output history. A 512-frame block lasts 10.7 ms at 48 kHz.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

constexpr int kBlockFrames = 512;

std::shared_ptr<AudioClip> Tone(int channels, double hz) {
    const int frames = AudioMixer::kSampleRate;
    auto clip = AudioClip::Create("tone", frames, channels, AudioMixer::kSampleRate);
    std::vector<float> data((size_t)frames * channels);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = 0.3f * (float)std::sin(2.0 * M_PI * hz * (double)(i / channels) / AudioMixer::kSampleRate);
    if (!clip->SetData(data, 0)) return nullptr;
    return clip;
}

AudioSource* Looping(std::shared_ptr<AudioClip> clip, AudioBus bus) {
    auto* source = GameObject::Create("source")->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    source->SetBus(bus);
    source->SetLoop(true);
    source->Play();
    return source;
}

void BM_MixBlock(benchmark::State& state) {
    AppOptions options;
    options.headless = true;
    options.dataDir = bench::PrivateTempDir() + "/audiomix";
    Application::Initialize(options);
    Runtime runtime(std::make_unique<HeadlessBackend>());
    Looping(Tone(2, 220.0), AudioBus::Music);
    for (int i = 0; i < state.range(0); ++i) Looping(Tone(1, 880.0 + 110.0 * i), AudioBus::Effects);
    AudioMixer& mixer = AudioMixer::I();
    mixer.SetDrive(AudioMixer::Drive::Device);
    mixer.SetBusVolume(AudioBus::Music, 0.8f);
    mixer.SetBusVolume(AudioBus::Effects, 0.5f);
    std::vector<float> out((size_t)kBlockFrames * AudioMixer::kChannels);
    for (auto _ : state) {
        mixer.Mix(out.data(), kBlockFrames, AudioMixer::SteadySeconds());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlockFrames);
    mixer.SetDrive(AudioMixer::Drive::None);
}
BENCHMARK(BM_MixBlock)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
