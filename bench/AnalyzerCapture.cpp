// Where the beat generator's onsets land when it listens in real time through the SDL audio device
// (the dummy driver without a sound card), against the same generator on the headless frame loop
// (`korvane generate`), over the 60-second demo video at the same seed.
//
// On a device the mixer takes samples ahead of the listener: what the generator reads from its
// muted source at a frame was mixed for a block that is heard one device buffer or more after the
// player's time of that frame. Headless the two are the same moment. Reported:
// - ahead_*_ms: how far the newest sample read at each capture lies ahead of the player's time
//   (mean, 5th and 95th percentile);
// - stamp_err_*_ms: the capture's time stamp minus the media time of the newest sample it read
//   (headless this is 0: the stamp is the time of the sound it measured);
// - onset_shift_*_ms: onsets of the real-time sheet minus the same onsets of the headless sheet,
//   matched within 50 ms (mean and median; onsets_matched of them);
// - *_hits and *_vs_list_ms: each sheet's onsets found within 50 ms of the onset list the demo
//   video is made from, and their mean offset from it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/video/VideoPlayer.h"
#include "game/persistence/EJSaveData.h"
#include "game/video/AnalyzerStream.h"
#include "game/video/OfflineGenerator.h"
#include "game/video/TubeAudioAnalyzer.h"

namespace {

using korvane::Note;
using korvane::TubeAudioAnalyzer;

const std::string kVid = "korvDemo001";
constexpr int kSeed = 1;
constexpr double kMatchSec = 0.05;

struct CaptureLog {
    std::vector<double> ahead, stampError;
};

// Runs after the generator on its object: at every capture, the stamp it wrote, the media time at
// the end of the samples its source holds, and the player's time.
class CaptureSampler : public engine::Behaviour {
public:
    TubeAudioAnalyzer* analyzer = nullptr;
    CaptureLog* log = nullptr;
    int seen = 1;
    void Update() override {
        if (!analyzer || analyzer->terminated || analyzer->secVolIndex == seen) return;
        seen = analyzer->secVolIndex;
        auto& stream = static_cast<korvane::AnalyzerStream&>(analyzer->youtubePlayer);
        engine::VideoPlayer* player = stream.youtubePlayer().videoPlayer();
        engine::AudioSource* source = player ? player->targetAudioSource() : nullptr;
        if (!source || !source->stream()) return;
        const double newest = source->stream()->clock().mediaEnd;
        log->ahead.push_back(newest - player->time());
        log->stampError.push_back(analyzer->secVols[seen - 1].sec - newest);
    }
};

// Capture times of the onsets (taps and trace heads; every note is written one 60-fps frame early).
std::vector<double> Onsets(const std::vector<Note>& sheet) {
    std::vector<double> times;
    for (const Note& note : sheet)
        if (note.type == Note::Type::Tap || (note.type == Note::Type::Trace && note.meta >= 2))
            times.push_back(note.msec / 1000.0 + 1.0 / 60.0);
    return times;
}

// Differences detected - reference of the pairs matched within kMatchSec, in order.
std::vector<double> Shifts(const std::vector<double>& reference, const std::vector<double>& detected) {
    std::vector<double> shifts;
    size_t i = 0, j = 0;
    while (i < reference.size() && j < detected.size()) {
        const double d = detected[j] - reference[i];
        if (d < -kMatchSec) {
            ++j;
        } else if (d > kMatchSec) {
            ++i;
        } else {
            shifts.push_back(d);
            ++i;
            ++j;
        }
    }
    return shifts;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? NAN : sum / (double)v.size();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[(size_t)(p * (double)(v.size() - 1))];
}

std::vector<Note> Headless() {
    engine::Runtime runtime(std::make_unique<engine::HeadlessBackend>(1.0 / 60.0));
    const korvane::OfflineGenerator::Result result = korvane::OfflineGenerator::Run(runtime, kVid, kSeed);
    return result.sheet;
}

std::vector<Note> RealTime(CaptureLog& log, int& bufferFrames) {
    engine::Runtime runtime(std::make_unique<bench::RealtimeBackend>());
    auto device = engine::SdlAudioDevice::Open();
    bufferFrames = device ? device->bufferFrames() : 0;
    TubeAudioAnalyzer* analyzer = TubeAudioAnalyzer::Create();
    analyzer->rand.SetSeed(kSeed);
    auto* sampler = analyzer->gameObject()->AddComponent<CaptureSampler>();
    sampler->analyzer = analyzer;
    sampler->log = &log;
    analyzer->Play(kVid, {});
    const double start = bench::SteadySeconds();
    while (!analyzer->terminated && bench::SteadySeconds() - start < 90.0) runtime.RunFrame();
    std::vector<Note> sheet(analyzer->notes->begin(), analyzer->notes->begin() + analyzer->notesIndex);
    device.reset();
    return sheet;
}

void BM_AnalyzerOnsetsOnTheAudioDevice(benchmark::State& state) {
    engine::AppOptions options;
    options.dataDir = bench::PrivateTempDir() + "/analyzer";
    engine::Application::Initialize(options);
    std::vector<double> reference;
    std::ifstream in(KORVANE_DEMO_MEDIA_DIR "/korvDemo001.onsets.txt");
    for (double t; in >> t;) reference.push_back(t);

    for (auto _ : state) {
        const std::vector<double> headless = Onsets(Headless());
        CaptureLog log;
        int bufferFrames = 0;
        const std::vector<double> realtime = Onsets(RealTime(log, bufferFrames));
        const std::vector<double> shifts = Shifts(headless, realtime);

        state.counters["buffer_frames"] = bufferFrames;
        state.counters["ahead_mean_ms"] = Mean(log.ahead) * 1000;
        state.counters["ahead_p5_ms"] = Percentile(log.ahead, 0.05) * 1000;
        state.counters["ahead_p95_ms"] = Percentile(log.ahead, 0.95) * 1000;
        state.counters["stamp_err_mean_ms"] = Mean(log.stampError) * 1000;
        state.counters["stamp_err_p95_abs_ms"] = [&] {
            std::vector<double> a;
            for (double e : log.stampError) a.push_back(std::abs(e));
            return Percentile(a, 0.95) * 1000;
        }();
        state.counters["onsets_headless"] = (double)headless.size();
        state.counters["onsets_realtime"] = (double)realtime.size();
        state.counters["onsets_matched"] = (double)shifts.size();
        state.counters["onset_shift_mean_ms"] = Mean(shifts) * 1000;
        state.counters["onset_shift_median_ms"] = Percentile(shifts, 0.5) * 1000;
        const std::vector<double> headlessHits = Shifts(reference, headless);
        const std::vector<double> realtimeHits = Shifts(reference, realtime);
        state.counters["headless_hits"] = (double)headlessHits.size();
        state.counters["realtime_hits"] = (double)realtimeHits.size();
        state.counters["headless_vs_list_ms"] = Mean(headlessHits) * 1000;
        state.counters["realtime_vs_list_ms"] = Mean(realtimeHits) * 1000;
        korvane::EJSaveData::ResetForTests();
    }
}
BENCHMARK(BM_AnalyzerOnsetsOnTheAudioDevice)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
