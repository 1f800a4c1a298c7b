// korvane-server: the self-hosted community catalog.
#include <CLI/CLI.hpp>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "server/CatalogServer.h"
#include "server/SqliteDatabase.h"

namespace {

// The shipped remote configuration: $KORVANE_ASSETS_DIR, an installed game's share folder, or the sources.
std::string DefaultConfigPath() {
    if (const char* assets = std::getenv("KORVANE_ASSETS_DIR"); assets && *assets) {
        return std::string(assets) + "/remote-config.json";
    }
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto installed = exe.parent_path().parent_path() / "share" / "korvane" / "assets" / "remote-config.json";
        if (std::filesystem::exists(installed)) return installed.string();
    }
    return std::string(KORVANE_SOURCE_ASSETS_DIR) + "/remote-config.json";
}

// Stops the server when stdin reaches its end: the game that started us holds the other end of the
// pipe, so its death (even a kill) ends this process too.
void WatchStdin(korvane::server::CatalogServer& server) {
    std::thread([&server] {
        char buffer[256];
        for (;;) {
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR)) break;
        }
        server.Stop();
    }).detach();
}

// SIGINT and SIGTERM stop the server cleanly (the database is closed, its WAL folded back).
void StopOnSignals(korvane::server::CatalogServer& server, const sigset_t& signals) {
    std::thread([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.Stop();
    }).detach();
}

}  // namespace

int main(int argc, char** argv) {
    korvane::server::ServerOptions options;
    options.configPath = DefaultConfigPath();
    std::vector<std::string> titleData;

    CLI::App cli{"korvane-server: the self-hosted community catalog of Korvane (PlayFab protocol over HTTP).",
                 "korvane-server"};
    cli.add_option("--port", options.port, "Port to listen on; 0 picks a free one (default)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--db", options.dbPath, "SQLite database file (created when missing)")->capture_default_str();
    cli.add_option("--listen", options.listenAddress, "Address to listen on")->capture_default_str();
    cli.add_option("--title-id", options.titleId, "Title id that logins must name")->capture_default_str();
    cli.add_option("--title-data", titleData, "Title data entry stored in the database, KEY=VALUE (repeatable)")
        ->type_name("KEY=VALUE");
    cli.add_option("--config", options.configPath, "Remote configuration served at GET /config")->capture_default_str();
    cli.add_flag("--watch-stdin", options.watchStdin, "Exit when stdin closes");
    cli.footer("When ready it prints one line on stdout: listening on http://<address>:<port>");
    CLI11_PARSE(cli, argc, argv);
    for (const auto& entry : titleData) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "korvane-server: --title-data needs KEY=VALUE, not '%s'\n", entry.c_str());
            return 2;
        }
        options.titleData[entry.substr(0, equals)] = entry.substr(equals + 1);
    }

    // Signals are taken by one thread only: block them before any other thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        const bool watchStdin = options.watchStdin;
        korvane::server::CatalogServer server(std::move(options));
        server.Bind();
        std::printf("listening on %s\n", server.address().c_str());
        std::fflush(stdout);
        if (watchStdin) WatchStdin(server);
        StopOnSignals(server, signals);
        server.Serve();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane-server: %s\n", e.what());
        return 1;
    }
}
