// One whole play of the grid playfield, frame by frame on the headless backend with the null renderer:
// level Crazy, a stress sheet of four notes every 100 ms for three minutes (7,200 notes; the playfield
// schedules one entry per frame), played by auto play in direct-tap mode so that every note is hit
// with its full burst of effects. Reports the median and 99th percentile of the frame time and the
// peak resident memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/PlayGMXScene.h"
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

// Keeps the play's progress as the session controller does.
class Progress : public engine::Behaviour {
public:
    void Update() override { Game::I->progress = engine::Mathf::Clamp01(Game::Sec() / (playSeconds + 4.0f)); }
};

void BM_CrazyStressPlay(benchmark::State& state) {
    const std::string dataDir = std::filesystem::temp_directory_path() / "korvane-bench-play";
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    engine::Application::Initialize(options);
    const std::string csv = StressSheet();
    std::vector<double> frameMs;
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
        const PlayGMXScene::Objects scene = PlayGMXScene::Build();
        scene.game->clock = clock;
        runtime.RunFrame();
        scene.game->resultPoints.emplace();
        scene.feverGauge->Init([] {});
        bool finished = false;
        scene.gmxNotes->Initialize(csv, [&] { finished = true; });
        clock->Play(0);
        frameMs.clear();
        frameMs.reserve(playSeconds * 60 + 600);
        while (!finished) {
            const auto t0 = std::chrono::steady_clock::now();
            runtime.RunFrame();
            frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        notes = scene.game->resultPoints->GetNotesTotal();
    }
    std::sort(frameMs.begin(), frameMs.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["notes_judged"] = static_cast<double>(notes);
    state.counters["median_ms"] = frameMs[frameMs.size() / 2];
    state.counters["p99_ms"] = frameMs[frameMs.size() * 99 / 100];
    state.counters["max_ms"] = frameMs.back();
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    EJSaveData::ResetForTests();
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_CrazyStressPlay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
