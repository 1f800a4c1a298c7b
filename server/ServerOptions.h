#pragma once
// How one korvane-server runs: what the command line sets, plus the seams tests use (clock, limits).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/CatalogQuery.h"

namespace korvane::server {

struct RateLimit {
    int calls = 0;          // at most this many calls ...
    int windowSeconds = 0;  // ... per player in this many seconds; 0 calls: no limit
};

struct ServerOptions {
    int port = 0;  // 0: a free port
    std::string listenAddress = "127.0.0.1";
    std::string dbPath = "catalog.sqlite";
    std::string titleId = "local";
    std::map<std::string, std::string> titleData;  // stored in the database at start
    std::string configPath;                        // the remote configuration GET /config serves
    bool watchStdin = false;

    // The catalog's display properties that Filter and OrderBy may use.
    std::vector<DisplayPropertyIndex> displayPropertyIndexes = {
        {"vid", IndexType::QueryString}, {"level", IndexType::QueryDouble}, {"sec", IndexType::QueryDouble}};

    // The game's searches read only their page through indexed columns; off, every search evaluates
    // item by item (the tests compare the two).
    bool plannedSearch = true;

    int64_t credentialLifetimeMs = 24LL * 3600 * 1000;
    int64_t uploadLifetimeMs = 3600LL * 1000;
    size_t maxJsonBodyBytes = 64 * 1024;
    size_t maxBlobBytes = 1024 * 1024;
    // Player limits per call family: reads (GetItem, SearchItems, GetEntityItemReview) and writes.
    RateLimit readLimit = {100, 60};
    RateLimit writeLimit = {10, 30};

    // Milliseconds since 1970; tests replace it to age credentials and addresses.
    std::function<int64_t()> nowMs = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
};

}  // namespace korvane::server
