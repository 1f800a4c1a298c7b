// One whole play of the grid playfield, frame by frame on the headless backend with the null renderer:
// level Crazy, a stress sheet of four notes every 100 ms for three minutes (7,200 notes; the playfield
// schedules one entry per frame), in direct-tap mode, every note touched on its cell in the frame it is
// due (four fingers), so that every note is hit with its full burst of effects, the hit-error meter
// shows every press and the replay recorder writes every touch down, with a frame line per frame as in
// a window play (record:0 plays the same without the recorder). Reports the median and 99th percentile of the frame time, as the thread's CPU time
// (steady on a shared machine) and as wall time, the peak resident memory of the process, and the size
// of the play's replay.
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
#include "engine/render/Camera.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/playfield/GMXNotes.h"
#include "game/playfield/ReplayRecorder.h"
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
    long judged = 0, presses = 0;
    double replayBytes = 0;
    for (auto _ : state) {
        auto owned = std::make_unique<engine::HeadlessBackend>();
        engine::HeadlessBackend* backend = owned.get();
        engine::Runtime runtime(std::move(owned));
        EJSaveData::ResetForTests();
        EJSaveData::SetString(SaveKey::vid, "dQw4w9WgXcQ");
        EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::AutoGenerate));
        EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(Game::Level::Crazy));
        EJSaveData::SetInt(SaveKey::gameDirectTap, 1);
        EJSaveData::SetInt(SaveKey::autoPlay, 0);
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
        const std::vector<Note> notes = *VideoNotesData::GetNotesFromCSV(csv);
        scene.gmxNotes->Initialize(notes, [&] { finished = true; });
        ReplayRecorder* recorder = nullptr;
        if (state.range(0) == 1) {
            recorder = engine::GameObject::Create("ReplayRecorder")->AddComponent<ReplayRecorder>();
            recorder->framesWhenHeadless = true;
            recorder->Begin(ReplaySeeds::Fresh(), 1);
        }
        clock->Play(0);
        size_t next = 0;
        std::vector<engine::Vector2> down;  // where fingers 0, 1, ... touch, to lift in the next frame
        frameMs.clear();
        frameCpuMs.clear();
        frameMs.reserve(playSeconds * 60 + 600);
        frameCpuMs.reserve(playSeconds * 60 + 600);
        while (!finished) {
            for (size_t finger = 0; finger < down.size(); ++finger)
                backend->Touch(static_cast<int>(finger), engine::TouchPhase::Ended, down[finger]);
            down.clear();
            // The notes due in the coming frame, each touched on its cell.
            const float frameEnd = clock->VideoTime() + 1.0f / 60;
            for (; next < notes.size() && notes[next].type == Note::Type::Tap &&
                   static_cast<float>(notes[next].msec) * 0.001f <= frameEnd;
                 ++next) {
                const engine::Transform* cell =
                    scene.gmxNotes->gmxGrid[static_cast<size_t>(notes[next].x + 4 * notes[next].y)];
                const engine::Vector3 at = scene.camera->WorldToScreenPoint(cell->position());
                backend->Touch(static_cast<int>(down.size()), engine::TouchPhase::Began, {at.x, at.y});
                down.push_back({at.x, at.y});
            }
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            runtime.RunFrame();
            frameCpuMs.push_back(ThreadCpuMs() - c0);
            frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        judged = scene.game->resultPoints->GetNotesTotal();
        presses = static_cast<long>(scene.game->resultPoints->pressOffsets.size());
        replayBytes = recorder ? static_cast<double>(recorder->file().ToText().size()) : 0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["notes_judged"] = static_cast<double>(judged);
    state.counters["presses"] = static_cast<double>(presses);
    state.counters["replay_MB"] = replayBytes / 1e6;
    state.counters["cpu_median_ms"] = Percentile(frameCpuMs, 50);
    state.counters["cpu_p99_ms"] = Percentile(frameCpuMs, 99);
    state.counters["cpu_max_ms"] = *std::max_element(frameCpuMs.begin(), frameCpuMs.end());
    state.counters["wall_median_ms"] = Percentile(frameMs, 50);
    state.counters["wall_p99_ms"] = Percentile(frameMs, 99);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    EJSaveData::ResetForTests();
    std::filesystem::remove_all(dataDir);
}
// record:1 with the replay recorder, record:0 the same play without it.
BENCHMARK(BM_CrazyStressPlay)->ArgName("record")->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
