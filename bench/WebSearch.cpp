// A search page to its scraped list: through the game's WebKitGTK view, pumped once per 60 Hz frame
// as the frame loop does (load, page finished, the live DOM's HTML, the scrape), against a bare
// WebKitGTK program that loads the same page and reads the same HTML with GLib's loop running freely.
// Target: the game's view at most 1.2 times the bare program's time plus one frame. Needs an X
// display (xvfb-run); the page comes from a cpp-httplib server on loopback.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <httplib.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "game/discovery/SearchWebView.h"
#include "game/discovery/WebKeyBing.h"
#include "game/platform/WebKitWebView.h"
#include "tests/support/LoopbackHttp.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

std::string ResultPage() {
    std::string html = "<html><body>";
    for (int i = 0; i < 30; ++i) {
        std::string vid = "bench" + std::to_string(100000 + i);
        html += "<div><a href=\"/v?" + vid + "\" ourl=\"https://www.youtube.com/watch?v=" + vid + "\"><strong>Video " +
                std::to_string(i) + "</strong><span class=\"mc_bc_rc items\">3:2" + std::to_string(i % 10) +
                "</span></a></div>";
    }
    return html + "</body></html>";
}

struct Site {
    httplib::Server server;
    std::thread thread;
    std::string url;
    Site() {
        const std::string page = ResultPage();
        server.Get(".*", [page](const httplib::Request&, httplib::Response& r) { r.set_content(page, "text/html"); });
        url = "http://127.0.0.1:" + std::to_string(korvane::test::StartOnLoopback(server, thread)) + "/videos/search";
    }
    ~Site() {
        server.stop();
        thread.join();
    }
};

bool HaveDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display && gtk_init_check(nullptr, nullptr)) return true;
    state.SkipWithError("no X display: run under xvfb-run");
    return false;
}

// The bare program: load, wait for the load to finish, read outerHTML, with the loop running freely.
struct Bare {
    WebKitWebView* view = nullptr;
    bool finished = false;
    std::string html;
};

void BM_BareWebKitLoadToHtml(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    Site site;
    Bare bare;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    bare.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(bare.view));
    gtk_window_resize(GTK_WINDOW(window), 540, 800);
    gtk_widget_show_all(window);
    g_signal_connect(bare.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer data) {
                         if (e == WEBKIT_LOAD_FINISHED) static_cast<Bare*>(data)->finished = true;
                     }),
                     &bare);
    for (auto _ : state) {
        bare.finished = false;
        bare.html.clear();
        webkit_web_view_load_uri(bare.view, site.url.c_str());
        while (!bare.finished) g_main_context_iteration(nullptr, TRUE);
        bool got = false;
        webkit_web_view_evaluate_javascript(
            bare.view, "document.documentElement.outerHTML", -1, nullptr, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                if (value) {
                    char* text = jsc_value_to_string(value);
                    *static_cast<std::string*>(data) = text;
                    g_free(text);
                    g_object_unref(value);
                }
            },
            &bare.html);
        while (bare.html.empty()) g_main_context_iteration(nullptr, TRUE);
        got = !bare.html.empty();
        benchmark::DoNotOptimize(got);
    }
    gtk_widget_destroy(window);
    while (g_main_context_iteration(nullptr, FALSE)) {}
}
BENCHMARK(BM_BareWebKitLoadToHtml)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The game's view pumped once per frame: load, page finished, HTML, and the scrape of its list.
void BM_GameWebViewSearchToList(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = bench::PrivateTempDir() + "/websearch";
    engine::Application::Initialize(options);
    Site site;
    auto view = korvane::WebKitWebView::Create();
    if (!view) {
        state.SkipWithError("GTK cannot open the display");
        return;
    }
    view->SetRect({0, 76, 540, 800});
    view->Show();
    const korvane::WebKeyBing bing;
    bool finished = false;
    size_t listed = 0;
    view->onPageFinished = [&](const std::string&) {
        view->EvaluateHtml([&](const std::string& html) {
            listed = korvane::SearchWebView::ListOfResults(korvane::SearchWebView::UnEscape(html), bing).size();
            finished = true;
        });
    };
    // What the pump takes of each frame: it waits for part of one while the web process owes it answers.
    std::vector<double> pumps;
    for (auto _ : state) {
        finished = false;
        view->LoadURL(site.url);
        auto next = std::chrono::steady_clock::now();
        while (!finished) {
            const double start = bench::SteadySeconds();
            view->Pump();
            pumps.push_back((bench::SteadySeconds() - start) * 1000.0);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(kFrameSeconds));
            std::this_thread::sleep_until(next);
        }
    }
    if (listed != 30) state.SkipWithError("the list was not scraped whole");
    std::sort(pumps.begin(), pumps.end());
    if (!pumps.empty()) {
        state.counters["frames"] = double(pumps.size()) / double(state.iterations());
        state.counters["pump_median_ms"] = pumps[pumps.size() / 2];
        state.counters["pump_max_ms"] = pumps.back();
    }
}
BENCHMARK(BM_GameWebViewSearchToList)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
