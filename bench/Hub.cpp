// The hub's frame with 100 rows in its list while the list scrolls: every row with its thumbnail
// (served over loopback before the measurement starts), the headless backend and its null renderer.
// Target: under 1 ms median per frame. Reported: the median and 99th percentile of the frames.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Picture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "game/discovery/ScrollNodePanel.h"
#include "game/discovery/SearchWebScene.h"
#include "game/discovery/VideoNode.h"
#include "game/persistence/VideoConfigList.h"
#include "game/platform/RemoteConfigSet.h"
#include "game/scenes/Scenes.h"
#include "tests/support/LoopbackHttp.h"

using namespace korvane;

namespace {

// Makes one plain 120 x 90 picture with every byte 180, which is 43,200 bytes before compression.
// SavePng() writes to a path, so the encoded bytes are read back from the file, in binary mode to
// keep them unchanged.
std::string ThumbnailPng() {
    engine::Picture picture;
    picture.width = 120;
    picture.height = 90;
    picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 180);
    const std::string path = bench::PrivateTempDir() + "/hub-thumb.png";
    if (!picture.SavePng(path)) std::abort();
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void BM_HubFrameWhileScrolling(benchmark::State& state) {
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = bench::PrivateTempDir() + "/hub";
    engine::Application::Initialize(options);
    engine::Application::SetReachabilityOverride(1);
    httplib::Server server;
    const std::string png = ThumbnailPng();
    // Any path gets the same picture, so every row's thumbnail request succeeds whatever its URL.
    // The handler refers to png, which must outlive the server's thread.
    server.Get(".*", [&png](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
    std::thread thread;
    const int port = test::StartOnLoopback(server, thread);
    engine::BuildSettings::Set("thumbnailBaseUrl", "http://127.0.0.1:" + std::to_string(port));

    const int rows = static_cast<int>(state.range(0));
    VideoConfigList list;
    list.videoConfigs.emplace();
    for (int i = 0; i < rows; ++i) {
        std::string vid = "bench" + std::to_string(1000 + i);
        // Pads the id to 11 characters: row 0 becomes bench1000xx. The number stays whole, so the
        // ids remain distinct.
        vid.resize(11, 'x');
        list.videoConfigs->push_back({vid, "Benchmark video number " + std::to_string(i), 120.0f + i, ""});
    }
    const auto config = *RemoteConfigSet::Parse("{\"HotEn\":" + list.GetJson() + "}");
    {
        // The runtime lives in an inner block so that it is gone before the server it loads from
        // is stopped.
        engine::Runtime runtime(std::make_unique<engine::HeadlessBackend>());
        RegisterScenes();
        // Hands the config over at once, within the call, and must be in place before the scene
        // loads. It holds a reference to a local of this function, which is why the seams are
        // reset at the end of the block.
        SearchWebScene::seams.remoteConfig = [&config](std::function<void(const RemoteConfigSet&)> onReady) {
            onReady(config);
        };
        engine::SceneManager::LoadScene(std::string(SearchWebScene::sceneName));
        runtime.RunFrames(3);
        // Every row with its picture before measuring: scrolled through once.
        ScrollNodePanel* panel = SearchWebScene::I()->scrollNodePanel;
        panel->scrollRect->SetVerticalNormalizedPosition(0);
        for (int i = 0; i < 3000; ++i) {
            runtime.RunFrames(1);
            // Both conditions are needed: no request is pending before the rows have been made
            // either. The short sleep gives the server's thread time to answer.
            if (engine::WebRequest::pendingCount() == 0 && static_cast<int>(panel->Nodes().size()) == rows) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // After SkipWithError() the measuring loop does not run, and frames stays empty; the check
        // before the counters covers that.
        if (static_cast<int>(panel->Nodes().size()) != rows) state.SkipWithError("the rows did not all come");

        std::vector<double> frames;
        int frame = 0;
        for (auto _ : state) {
            // Up and down the whole list every 4 seconds.
            panel->scrollRect->SetVerticalNormalizedPosition(0.5f + 0.5f * std::sin(frame++ * 6.2831853f / 240.0f));
            const double start = bench::SteadySeconds();
            runtime.RunFrame();
            frames.push_back((bench::SteadySeconds() - start) * 1000.0);
        }
        std::sort(frames.begin(), frames.end());
        if (!frames.empty()) {
            state.counters["median_ms"] = frames[frames.size() / 2];
            state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
        }
        SearchWebScene::seams = HubSeams{};
    }
    // The thread ends only once the server stops listening, so stopping comes before the join.
    server.stop();
    thread.join();
}
// The fixed count gives 12.5 full sweeps of 240 frames.
BENCHMARK(BM_HubFrameWhileScrolling)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
