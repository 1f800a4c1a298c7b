// How well the play clock follows what the listener hears, in real time with the SDL audio device
// (the dummy driver without a sound card): over a minute of playback at 1x and at 0.5x, the video
// clock's smoothed `sec` (before its fixed and player adjustments) is compared, every frame, with
// the media position heard at that moment. The heard position is the mixer's record: at every
// audio callback, the media time at the end of the samples it consumed and the wall time at which
// that end is heard; between callbacks the device plays at its rate, so the truth is the straight
// line between consecutive records. Reported: the bias (mean error) and the 95th percentile of the
// absolute error, in ms; the player's own `time` is reported the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/persistence/EJSaveData.h"
#include "game/platform/YoutubePlayer.h"
#include "game/video/TubePlayer.h"

namespace {

using korvane::TubePlayer;

constexpr double kPlaySeconds = 60.0;
constexpr double kSettleSeconds = 2.0;  // the start of play is left out

struct Point {
    double wall, media;
};

// Runs in the mixer after the video's source: records where that source's stream now ends.
class HeardRecorder : public engine::AudioMixerInput {
public:
    engine::AudioSource* source = nullptr;
    std::mutex mutex;
    std::vector<Point> points;
    bool MixInto(float*, int, double, double) override {
        if (!source || !source->stream()) return false;
        const engine::AudioStreamClock clock = source->stream()->clock();
        if (clock.wallEnd < -1e299) return false;
        std::lock_guard lock(mutex);
        if (points.empty() || clock.wallEnd != points.back().wall) points.push_back({clock.wallEnd, clock.mediaEnd});
        return false;
    }
};

// Runs right after the clock in every frame: what it says, and what the player says, at this moment.
class ClockSampler : public engine::Behaviour {
public:
    struct Sample {
        double wall, sec, playerTime;
    };
    std::vector<Sample> samples;
    void Update() override {
        TubePlayer* tube = TubePlayer::I;
        if (!tube || !tube->vp || !tube->vp->isPlaying() || tube->videoClock.sec <= 0.0f) return;
        samples.push_back({engine::AudioMixer::I().Now(), tube->videoClock.sec, tube->vp->time()});
    }
};

double Heard(const std::vector<Point>& points, double wall) {
    auto after =
        std::lower_bound(points.begin(), points.end(), wall, [](const Point& p, double w) { return p.wall < w; });
    if (after == points.begin() || after == points.end()) return NAN;
    const Point& a = *(after - 1);
    const Point& b = *after;
    return a.media + (b.media - a.media) * (wall - a.wall) / (b.wall - a.wall);
}

void Report(benchmark::State& state, const std::vector<double>& errors, const char* name) {
    if (errors.empty()) return;
    double sum = 0;
    std::vector<double> absolute;
    for (double e : errors) sum += e, absolute.push_back(std::abs(e));
    std::sort(absolute.begin(), absolute.end());
    state.counters[std::string(name) + "_bias_ms"] = sum / errors.size() * 1000.0;
    state.counters[std::string(name) + "_p95_ms"] = absolute[(size_t)(0.95 * (absolute.size() - 1))] * 1000.0;
}

void BM_PlayClockAgainstHeardSound(benchmark::State& state) {
    const float speed = state.range(0) / 100.0f;
    engine::AppOptions options;
    options.dataDir = bench::PrivateTempDir() + "/clock";
    engine::Application::Initialize(options);
    for (auto _ : state) {
        engine::Runtime runtime(std::make_unique<bench::RealtimeBackend>());
        auto device = engine::SdlAudioDevice::Open();
        engine::GameObject* object = engine::GameObject::Create("TubePlayer");
        auto* stream = object->AddComponent<korvane::YoutubePlayer>();
        auto* tube = object->AddComponent<TubePlayer>();
        auto* sampler = object->AddComponent<ClockSampler>();
        HeardRecorder recorder;
        recorder.source = stream->videoPlayer()->targetAudioSource();
        engine::AudioMixer::I().Add(&recorder);  // after the video's source: it sees the stream after each mix
        tube->seams.loadingPanel.showPlayButtons = [speed](std::function<void(float)> onPlay) { onPlay(speed); };
        tube->PlayVideo("korvDemo002", false);
        const double start = bench::SteadySeconds();
        while (bench::SteadySeconds() - start < kPlaySeconds + 1.0) runtime.RunFrame();
        engine::AudioMixer::I().Remove(&recorder);
        const int bufferFrames = device ? device->bufferFrames() : 0;
        device.reset();

        std::vector<double> clockErrors, playerErrors;
        const double from = sampler->samples.empty() ? 0 : sampler->samples.front().wall + kSettleSeconds;
        std::lock_guard lock(recorder.mutex);
        for (const auto& s : sampler->samples) {
            const double heard = Heard(recorder.points, s.wall);
            if (s.wall < from || std::isnan(heard)) continue;
            clockErrors.push_back(s.sec - heard);
            playerErrors.push_back(s.playerTime - heard);
        }
        Report(state, clockErrors, "sec");
        Report(state, playerErrors, "player");
        state.counters["frames"] = (double)clockErrors.size();
        state.counters["callbacks"] = (double)recorder.points.size();
        state.counters["buffer_frames"] = bufferFrames;
        korvane::EJSaveData::ResetForTests();
    }
}
BENCHMARK(BM_PlayClockAgainstHeardSound)->Arg(100)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
