// korvane-server's SearchItems latency over loopback at 10,000 and 100,000 published beats, for each of
// the game's five lists. The beats are spread unevenly over 1,000 videos (video k holds a share
// proportional to 1/(k+1), so the busiest holds about 13 % of all beats) and 40 % of them carry 1 to 12
// reviews. Each measured search picks its video with the same weights (busy videos are searched more),
// through one keep-alive connection (TCP_NODELAY, as curl sets it) from this process to the server's threads. Reported per list: the
// median and p95 of the searches' wall times, and the same for the busiest video alone.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "server/CatalogServer.h"
#include "server/Crypto.h"
#include "server/IsoDate.h"

namespace {

using korvane::server::CatalogServer;
using korvane::server::ServerOptions;
using nlohmann::json;

constexpr int kVideos = 1000;
constexpr int kSearches = 400;

std::string VideoId(int k) { return "vid" + std::to_string(k); }

// A seeded catalog: the server, a player's entity token and the weights of the videos.
struct Catalog {
    std::filesystem::path folder;
    std::unique_ptr<CatalogServer> server;
    std::string token;
    std::discrete_distribution<int> videos;
};

// Builds the catalog of a given size once and hands the same one back on later calls, so the five
// lists of one size search identical data and only the first of them waits for the seeding. The
// static map keeps both servers running until the process exits, and holding each Catalog by
// pointer keeps the returned reference valid when another size is added.
Catalog& Seeded(int items) {
    static std::map<int, std::unique_ptr<Catalog>> catalogs;
    auto& slot = catalogs[items];
    if (slot) return *slot;
    slot = std::make_unique<Catalog>();
    Catalog& c = *slot;
    c.folder = std::filesystem::temp_directory_path() / ("korvane-bench-catalog-" + std::to_string(items));
    // A folder left by an earlier run would still hold its database, and the new beats would be
    // added to the old ones; removing it keeps the item count equal to the name of the benchmark.
    std::filesystem::remove_all(c.folder);
    std::filesystem::create_directories(c.folder);
    ServerOptions options;
    options.dbPath = (c.folder / "catalog.sqlite").string();
    options.readLimit = {};
    options.writeLimit = {};
    c.server = std::make_unique<CatalogServer>(options);
    auto& store = c.server->store();

    std::vector<double> weights;
    // The weights need not add up to 1, as discrete_distribution divides by their sum, here about
    // 7.49. Video 0 therefore gets 1 / 7.49 = 13.4 % of the beats, and video 999 gets 0.001 /
    // 7.49, or one or two beats out of 10,000.
    for (int k = 0; k < kVideos; ++k) weights.push_back(1.0 / (k + 1));
    c.videos = std::discrete_distribution<int>(weights.begin(), weights.end());
    // One engine with a fixed seed supplies the video, the level and the reviews in turn. An extra
    // draw anywhere in the loop shifts every value after it, and results are then no longer
    // comparable with earlier runs.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    const int64_t start = 1767225600000;  // 2026-01-01
    for (int i = 0; i < items; ++i) {
        korvane::server::StoredItem item;
        item.id = korvane::server::crypto::NewGuid();
        item.creator = "CREATOR" + std::to_string(i % 500);
        item.etag = "e";
        // Beats are one minute apart, so no two share a creation time and sorting by creationDate
        // has a single right order. The multiplication must be done in 64 bits: the last of
        // 100,000 beats lies 5,999,940,000 ms after the start, more than an int can hold.
        item.createdMs = item.modifiedMs = start + int64_t{i} * 60000;
        item.draft = {{"Id", item.id},
                      {"Type", "ugc"},
                      {"Title", {{"NEUTRAL", "Beat " + std::to_string(i)}}},
                      {"Description", {{"NEUTRAL", "Editor recording"}}},
                      {"ContentType", "Beat"},
                      {"IsHidden", false},
                      {"Contents", {{{"Id", item.id}, {"Url", "/blobs/" + item.id + "/csvbeat.txt"}}}},
                      {"DisplayProperties",
                       {{"vid", VideoId(c.videos(random))},
                        {"level", unit(random)},
                        {"sec", 120},
                        {"creator", "Player"},
                        {"language", 22},
                        {"vtitle", "A song"},
                        {"vsec", 200}}},
                      {"DisplayVersion", "1"},
                      {"Platforms", {"Android"}},
                      {"Tags", {"Jp"}},
                      {"CreatorEntity", {{"Id", item.creator}, {"Type", "title_player_account"}}},
                      {"CreationDate", korvane::server::FormatIsoDate(item.createdMs)},
                      {"LastModifiedDate", korvane::server::FormatIsoDate(item.createdMs)},
                      {"ETag", "e"}};
        (void)store.CreateItem(item, {});
        store.PublishItem(item.id, item.draft, "Succeeded", "", item.createdMs);
        if (unit(random) < 0.4) {
            // unit() stays below 1, so the product is cut to 0 to 11 and the count is 1 to 12; a
            // draw of 0.5 gives 7 reviews. The rating below gets its 1 to 5 in the same way.
            const int reviews = 1 + static_cast<int>(unit(random) * 12);
            for (int r = 0; r < reviews; ++r) {
                korvane::server::StoredReview review;
                review.reviewId = "r";
                review.rating = 1 + static_cast<int>(unit(random) * 5);
                // The reviewer's name changes with r, so the reviews of one beat all come from
                // different reviewers although they share a reviewId.
                store.PutReview(item.id, "REVIEWER" + std::to_string(r), review);
            }
        }
    }
    // The beats went straight into the store, without HTTP. The server starts only once they are
    // all there, and the login below needs it running.
    c.server->Start();
    httplib::Client client(c.server->address());
    const auto login = client.Post("/Client/LoginWithCustomID",
                                   json{{"TitleId", "local"}, {"CustomId", "bench"}, {"CreateAccount", true}}.dump(),
                                   "application/json");
    // The outer EntityToken is an object and the inner one is the string that Search sends in its
    // X-EntityToken header.
    c.token = json::parse(login->body)["data"]["EntityToken"]["EntityToken"];
    return c;
}

// The game's lists: Hot, New, Hard, Best (a video's, count 50) and TopHot (all videos).
json Request(int kind, const std::string& vid) {
    const std::string video = "DisplayProperties/vid eq '" + vid + "'";
    // The case numbers are the positions in kKinds, so a new list has to be added in both places
    // and in the loop of Register().
    switch (kind) {
        case 0:
            // Seeded beats have at most 12 reviews, so the limit of 100 turns none of them away
            // for having too many.
            return {
                {"Count", 50}, {"Filter", video + " and rating/totalCount lt 100"}, {"OrderBy", "rating/average desc"}};
        case 1: return {{"Count", 50}, {"Filter", video}, {"OrderBy", "creationDate desc"}};
        case 2: return {{"Count", 50}, {"Filter", video}, {"OrderBy", "DisplayProperties/level desc"}};
        case 3:
            // Only beats with 10, 11 or 12 reviews qualify: a quarter of the reviewed 40 %, or
            // about one beat in ten. The busiest video still fills a reply of 50, with some 130
            // candidates among 10,000 beats, while a video with a dozen beats offers one or two.
            return {
                {"Count", 50}, {"Filter", video + " and rating/totalCount ge 10"}, {"OrderBy", "rating/average desc"}};
        // TopHot does not use vid, so its searches for the busiest video send the same request as
        // its other searches.
        default: return {{"Count", 50}, {"Filter", ""}, {"OrderBy", "creationDate desc"}};
    }
}

// Sorts its own copy and takes the value at index p * size, without interpolating: the median of
// 300 values is the one at index 150. The cap keeps p = 1 inside the array. At least one value is
// required; Search passes 300 and 100.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void Search(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    Catalog& catalog = Seeded(items);
    httplib::Client client(catalog.server->address());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as curl, the game's transport, sets it
    const httplib::Headers headers = {{"X-EntityToken", catalog.token}};
    // Each benchmark starts again from the same seed, so all lists of one size are asked about the
    // same sequence of videos.
    std::mt19937 random(11);
    std::vector<double> all, busiest;
    size_t returned = 0;
    for (auto _ : state) {
        // The times are cleared but returned is not: the percentiles describe the last iteration,
        // while items_per_reply is averaged over all of them.
        all.clear();
        busiest.clear();
        for (int i = 0; i < kSearches; ++i) {
            // Every fourth search goes to video 0, which makes 100 of the 400. Their times are
            // kept apart from the 300 weighted ones, so despite its name the list all does not
            // contain them, though some weighted draws pick video 0 too.
            const bool top = i % 4 == 0;
            const std::string vid = VideoId(top ? 0 : catalog.videos(random));
            // The body is built before the clock starts and the reply is parsed after it stops, so
            // the time covers the HTTP exchange and the server's work but not this process's JSON
            // handling.
            const std::string body = Request(kind, vid).dump();
            const auto begin = std::chrono::steady_clock::now();
            const auto reply = client.Post("/Catalog/SearchItems", headers, body, "application/json");
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            if (!reply || reply->status != 200) {
                state.SkipWithError("search failed");
                return;
            }
            returned += json::parse(reply->body)["data"]["Items"].size();
            (top ? busiest : all).push_back(ms);
        }
    }
    state.counters["p50_ms"] = Percentile(all, 0.5);
    state.counters["p95_ms"] = Percentile(all, 0.95);
    state.counters["busiest_p50_ms"] = Percentile(busiest, 0.5);
    state.counters["busiest_p95_ms"] = Percentile(busiest, 0.95);
    state.counters["items_per_reply"] =
        static_cast<double>(returned) / (static_cast<double>(state.iterations()) * kSearches);
}

const char* const kKinds[] = {"Hot", "New", "Hard", "Best", "TopHot"};

void Register() {
    for (int items : {10000, 100000}) {
        for (int kind = 0; kind < 5; ++kind) {
            // One iteration is already 400 searches, so the time the library prints is for the
            // whole batch and the counters give the time of a single search. Real time is used
            // because the work happens on the server's threads, which the CPU time of this thread
            // would leave out.
            benchmark::RegisterBenchmark((std::string("Search/") + kKinds[kind] + "/" + std::to_string(items)).c_str(),
                                         Search)
                ->Args({items, kind})
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The benchmarks are registered at run time, so this has to come before
    // RunSpecifiedBenchmarks(), which runs only what is registered by then.
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
