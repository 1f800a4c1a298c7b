// The frame loop's own overhead: 2,000 behaviours, each with an Update, a LateUpdate and one coroutine
// that waits a frame at a time, on the headless backend (no rendering).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

class Busy : public Behaviour {
public:
    int updates = 0;
    void Start() override { StartCoroutine(Tick()); }
    void Update() override { ++updates; }
    void LateUpdate() override { ++updates; }
    Coroutine Tick() {
        while (true) {
            co_await NextFrame();
            ++updates;
        }
    }
};

void BM_FrameWith2000Behaviours(benchmark::State& state) {
    AppOptions options;
    options.headless = true;
    options.dataDir = bench::PrivateTempDir() + "/frameloop";
    Application::Initialize(options);
    Runtime runtime(std::make_unique<HeadlessBackend>());
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) GameObject::Create("busy")->AddComponent<Busy>();
    runtime.RunFrames(2);
    for (auto _ : state) runtime.RunFrame();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWith2000Behaviours)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
