// One whole play of the grid playfield, frame by frame on the headless backend with the null renderer:
// level Crazy, a stress sheet of four notes every 100 ms for three minutes (7,200 notes; the playfield
// schedules one entry per frame), played by auto play in direct-tap mode so that every note is hit
// with its full burst of effects. Reports the median and 99th percentile of the frame time, as the
// thread's CPU time (steady on a shared machine) and as wall time, and the peak resident memory of
// the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/GMXPlayfieldBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/session/FeverGauge.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/ScriptedPlayClock.h"

using namespace korvane;

namespace {

constexpr int playSeconds = 180;

std::string StressSheet() {
    std::vector<Note> sheet;
    for (int ms = 2000; ms < 2000 + playSeconds * 1000; ms += 100)
        for (int k = 0; k < 4; ++k) {
            Note n;
            n.type = Note::Type::Tap;
            n.msec = ms;
            n.x = (ms / 100 + k) % 4;
            n.y = (ms / 100 * 3 + k) % 3;
            sheet.push_back(n);
        }
    Note end;
    end.type = Note::Type::Terminate;
    end.msec = 2000 + playSeconds * 1000 + 2000;
    sheet.push_back(end);
    return VideoNotesData::GetCSVFromNotes(sheet);
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, int percent) {
    std::sort(v.begin(), v.end());
    return v[v.size() * static_cast<size_t>(percent) / 100];
}

// Keeps the play's progress as the session controller does.
class Progress : public engine::Behaviour {
public:
    void Update() override { Game::I->progress = engine::Mathf::Clamp01(Game::Sec() / (playSeconds + 4.0f)); }
};

void BM_CrazyStressPlay(benchmark::State& state) {
    const std::string dataDir = bench::PrivateTempDir() + "/play";
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    engine::Application::Initialize(options);
    const std::string csv = StressSheet();
    std::vector<double> frameMs, frameCpuMs;
    long notes = 0;
    for (auto _ : state) {
        engine::Runtime runtime(std::make_unique<engine::HeadlessBackend>());
        EJSaveData::ResetForTests();
        EJSaveData::SetString(SaveKey::vid, "dQw4w9WgXcQ");
        EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::AutoGenerate));
        EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(Game::Level::Crazy));
        EJSaveData::SetInt(SaveKey::gameDirectTap, 1);
        EJSaveData::SetInt(SaveKey::autoPlay, 1);
        GameBehaviour::SetPause(false, 1);
        auto* clock = engine::GameObject::Create("Clock")->AddComponent<ScriptedPlayClock>();
        engine::GameObject::Create("Progress")->AddComponent<Progress>();
        RegisterScenes();
        const GMXPlayfieldBuilder::Objects scene = GMXPlayfieldBuilder::Build();
        scene.game->clock = clock;
        runtime.RunFrame();
        scene.game->resultPoints.emplace();
        scene.game->feverGauge->Init([] {});
        bool finished = false;
        scene.gmxNotes->Initialize(VideoNotesData::GetNotesFromCSV(csv), [&] { finished = true; });
        clock->Play(0);
        frameMs.clear();
        frameCpuMs.clear();
        frameMs.reserve(playSeconds * 60 + 600);
        frameCpuMs.reserve(playSeconds * 60 + 600);
        while (!finished) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            runtime.RunFrame();
            frameCpuMs.push_back(ThreadCpuMs() - c0);
            frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        notes = scene.game->resultPoints->GetNotesTotal();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["notes_judged"] = static_cast<double>(notes);
    state.counters["cpu_median_ms"] = Percentile(frameCpuMs, 50);
    state.counters["cpu_p99_ms"] = Percentile(frameCpuMs, 99);
    state.counters["cpu_max_ms"] = *std::max_element(frameCpuMs.begin(), frameCpuMs.end());
    state.counters["wall_median_ms"] = Percentile(frameMs, 50);
    state.counters["wall_p99_ms"] = Percentile(frameMs, 99);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    EJSaveData::ResetForTests();
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_CrazyStressPlay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
