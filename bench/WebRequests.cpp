// Thumbnail downloads: 200 JPEGs of about 10 KB served over loopback by a cpp-httplib server on its
// own threads in this process, fetched 8 at a time through WebRequest, against
// `curl --parallel --parallel-max 8` fetching the same 200 addresses. Both start with no open
// connection (the web thread is shut down after each run) and run on the same cores (the process's
// affinity, which curl inherits). Each run pairs one curl fetch with one WebRequest fetch; the ratio
// is taken within the pair. WebRequest's time runs from the first request to the last callback;
// curl's is its whole process, start included.
//
// Two ways to fetch 8 at a time:
//   Queued: all 200 requests started in one frame, as the hub does for a list; the web thread keeps
//     8 connections to the host busy, like curl --parallel-max 8.
//   Chained: 8 started, each callback starting the next. Every result waits for a frame's callback
//     step, so at 60 frames per second this is at most 8 per frame.
// and two frame loops: paced at 60 frames per second (the game's), or unpaced (frames back to back,
// as a headless job runs; that main thread spins on one of the shared cores). The Texture variant
// uses GetTexture: each picture decoded on the web thread and made a texture on the main thread
// (curl only stores the bytes). Each reports the main thread's CPU time per frame while the requests
// run (the frame loop's own cost: the scene holds only the fetching behaviour).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestWorker.h"
#include "tests/support/LoopbackHttp.h"

namespace {

constexpr int kFiles = 200;
constexpr int kParallel = 8;
constexpr int kRuns = 7;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// 200 different 320 x 180 JPEGs (moving test pictures, quality 2: 10 to 11 KB each), made once per machine.
std::vector<std::string> Thumbnails() {
    const std::filesystem::path dir = "/tmp/korvane-bench/thumbs";
    if (!std::filesystem::exists(dir / "t200.jpg")) {
        std::filesystem::create_directories(dir);
        bench::RunChild({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30", "-frames:v",
                         std::to_string(kFiles), "-q:v", "2", (dir / "t%03d.jpg").string()});
    }
    std::vector<std::string> files;
    for (int i = 1; i <= kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t%03d.jpg", i);
        std::ifstream in(dir / name, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (files.back().empty()) throw std::runtime_error("missing thumbnail " + std::string(name));
    }
    return files;
}

// Serves the thumbnails from memory on 127.0.0.1, counting requests.
class ThumbnailServer {
public:
    ThumbnailServer() : files_(Thumbnails()) {
        // Enough threads for both clients' connections, which stay open between requests.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        server_.set_keep_alive_max_count(100000);
        // As web servers do: without it a response's head and body wait out the client's delayed ACK.
        server_.set_tcp_nodelay(true);
        server_.Get(R"(/thumbs/t(\d+)\.jpg)", [this](const httplib::Request& request, httplib::Response& response) {
            const size_t index = std::stoul(request.matches[1]) - 1;
            ++requests_;
            if (index >= files_.size()) {
                response.status = 404;
                return;
            }
            response.set_content(files_[index], "image/jpeg");
        });
        port_ = korvane::test::StartOnLoopback(server_, thread_);
    }
    ~ThumbnailServer() {
        server_.stop();
        thread_.join();
    }

    std::vector<std::string> Urls() const {
        std::vector<std::string> urls;
        for (int i = 1; i <= kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/thumbs/t%03d.jpg", i);
            urls.push_back("http://127.0.0.1:" + std::to_string(port_) + name);
        }
        return urls;
    }
    int requests() const { return requests_.load(); }
    size_t totalBytes() const {
        size_t total = 0;
        for (const auto& f : files_) total += f.size();
        return total;
    }

private:
    std::vector<std::string> files_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> requests_{0};
};

ThumbnailServer& Server() {
    static ThumbnailServer server;
    return server;
}

// Frames back to back on the steady clock.
class UnpacedBackend : public engine::Backend {
public:
    bool IsHeadless() const override { return false; }
    double RealtimeSeconds() override { return bench::SteadySeconds() - start_; }
    void PollEvents(engine::Runtime&) override {}

private:
    double start_ = bench::SteadySeconds();
};

// Keeps kParallel requests running until every address has been fetched.
class Fetcher : public engine::Behaviour {
public:
    std::vector<std::string> urls;
    bool textures = false;
    bool chained = false;
    int started = 0;
    int delivered = 0;
    int failed = 0;
    size_t bytes = 0;
    double firstStart = 0, lastDelivery = 0;
    std::vector<engine::WebRequest> requests;

    void Begin() {
        requests.resize(urls.size());
        firstStart = bench::SteadySeconds();
        const int first = chained ? kParallel : int(urls.size());
        for (int i = 0; i < first; ++i) StartNext();
    }

private:
    void StartNext() {
        if (started >= int(urls.size())) return;
        const int index = started++;
        auto onDone = [this](const engine::WebResult& result) {
            ++delivered;
            if (!result.succeeded() || (textures && !result.texture)) ++failed;
            bytes += result.body.size();
            lastDelivery = bench::SteadySeconds();
            if (chained) StartNext();
        };
        requests[size_t(index)] = textures ? engine::WebRequest::GetTexture(urls[size_t(index)], onDone, this)
                                           : engine::WebRequest::Get(urls[size_t(index)], {}, 15.0, onDone, this);
    }
};

struct KorvaneRun {
    double wallSeconds = 0;
    std::vector<double> frameCpu;  // main thread, seconds per frame
    std::vector<double> frameWall;
    int failed = 0;
};

struct Variant {
    bool textures = false;
    bool chained = false;
    bool paced = false;
};

KorvaneRun FetchWithWebRequest(std::unique_ptr<engine::Backend> backend, Variant variant) {
    engine::Runtime runtime(std::move(backend));
    auto* fetcher = engine::GameObject::Create("fetcher")->AddComponent<Fetcher>();
    fetcher->urls = Server().Urls();
    fetcher->textures = variant.textures;
    fetcher->chained = variant.chained;
    runtime.RunFrame();
    fetcher->Begin();
    KorvaneRun run;
    const double giveUpAt = bench::SteadySeconds() + 30.0;  // failures are counted, not waited for
    while (fetcher->delivered < kFiles && bench::SteadySeconds() < giveUpAt) {
        const double cpu0 = ThreadCpuSeconds(), wall0 = bench::SteadySeconds();
        runtime.RunFrame();
        run.frameCpu.push_back(ThreadCpuSeconds() - cpu0);
        run.frameWall.push_back(bench::SteadySeconds() - wall0);
    }
    run.wallSeconds = fetcher->lastDelivery - fetcher->firstStart;
    run.failed = fetcher->failed + (kFiles - fetcher->delivered);
    engine::WebRequestWorker::I().Shutdown();  // closes the connections: the next run starts cold, like curl
    return run;
}

bench::ChildRun FetchWithCurl(int files) {
    std::vector<std::string> args = {"curl",     "--parallel", "--parallel-max", std::to_string(kParallel),
                                     "--silent", "--fail"};
    const std::vector<std::string> urls = Server().Urls();
    for (const std::string& url : std::vector<std::string>(urls.begin(), urls.begin() + files)) {
        args.push_back(url);
        args.push_back("-o");
        args.push_back("/dev/null");
    }
    return bench::RunChild(args);
}

void RunPairs(benchmark::State& state, Variant variant) {
    engine::AppOptions options;
    options.dataDir = "/tmp/korvane-bench/data";
    engine::Application::Initialize(options);
    Server();
    for (auto _ : state) {
        std::vector<double> ratios, curlMs, curlOneMs, korvaneMs, frameCpu, frameWall;
        int failed = 0;
        for (int i = 0; i < kRuns; ++i) {
            const int before = Server().requests();
            const bench::ChildRun curl = FetchWithCurl(kFiles);
            if (curl.exitCode != 0 || Server().requests() - before != kFiles) {
                state.SkipWithError("curl did not fetch every thumbnail");
                return;
            }
            // What curl's process start and one fetch cost, for reading the ratio.
            curlOneMs.push_back(FetchWithCurl(1).wallSeconds * 1000);
            std::unique_ptr<engine::Backend> backend;
            if (variant.paced) backend = std::make_unique<bench::RealtimeBackend>();
            else backend = std::make_unique<UnpacedBackend>();
            const int beforeKorvane = Server().requests();
            const KorvaneRun korvane = FetchWithWebRequest(std::move(backend), variant);
            failed += korvane.failed + std::abs(Server().requests() - beforeKorvane - kFiles);
            ratios.push_back(korvane.wallSeconds / curl.wallSeconds);
            curlMs.push_back(curl.wallSeconds * 1000);
            korvaneMs.push_back(korvane.wallSeconds * 1000);
            frameCpu.insert(frameCpu.end(), korvane.frameCpu.begin(), korvane.frameCpu.end());
            frameWall.insert(frameWall.end(), korvane.frameWall.begin(), korvane.frameWall.end());
        }
        if (failed > 0) state.SkipWithError("some WebRequest fetches failed");
        state.counters["ratio_median"] = Percentile(ratios, 0.5);
        state.counters["ratio_min"] = Percentile(ratios, 0);
        state.counters["ratio_max"] = Percentile(ratios, 1);
        state.counters["curl_ms_median"] = Percentile(curlMs, 0.5);
        state.counters["curl_one_file_ms_median"] = Percentile(curlOneMs, 0.5);
        state.counters["korvane_ms_median"] = Percentile(korvaneMs, 0.5);
        state.counters["korvane_ms_min"] = Percentile(korvaneMs, 0);
        state.counters["korvane_ms_max"] = Percentile(korvaneMs, 1);
        state.counters["frames_per_run"] = double(frameCpu.size()) / kRuns;
        state.counters["frame_cpu_us_median"] = Percentile(frameCpu, 0.5) * 1e6;
        state.counters["frame_cpu_us_p99"] = Percentile(frameCpu, 0.99) * 1e6;
        state.counters["frame_cpu_us_max"] = Percentile(frameCpu, 1) * 1e6;
        if (!variant.paced) state.counters["frame_wall_us_median"] = Percentile(frameWall, 0.5) * 1e6;
        state.counters["kB_per_file"] = double(Server().totalBytes()) / kFiles / 1000.0;
        state.SetIterationTime(Percentile(korvaneMs, 0.5) / 1000.0);
    }
}

void BM_Queued_60Fps(benchmark::State& state) { RunPairs(state, {.paced = true}); }
BENCHMARK(BM_Queued_60Fps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Queued_Unpaced(benchmark::State& state) { RunPairs(state, {}); }
BENCHMARK(BM_Queued_Unpaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QueuedTextures_60Fps(benchmark::State& state) { RunPairs(state, {.textures = true, .paced = true}); }
BENCHMARK(BM_QueuedTextures_60Fps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Chained_60Fps(benchmark::State& state) { RunPairs(state, {.chained = true, .paced = true}); }
BENCHMARK(BM_Chained_60Fps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Chained_Unpaced(benchmark::State& state) { RunPairs(state, {.chained = true}); }
BENCHMARK(BM_Chained_Unpaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The server, the web thread, the main thread and curl share two cores unless the caller chose
    // fewer (taskset); curl inherits the affinity.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 2) bench::PinToCores(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
