#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ChildProcess.h"

namespace engine {
class Runtime;
}

namespace korvane {

// The catalog server of a game that names no hosted backend title: `korvane-server` run beside the
// game as a child process on a free loopback port, its database in the data folder. It is started by
// the first call that needs its address and announces that address on its standard output
// ("listening on http://127.0.0.1:<port>"). It watches its standard input, a pipe the game holds, so
// it ends with the game however the game ends; Stop (or the object's end, or the game's exit) ends it
// at once.
//
// A server that cannot be started, ends before announcing, or announces nothing within the
// announcement time (10 s, real time) fails every waiting call with a text that says why; the next
// call starts it again. So does a server that stopped after announcing.
class LocalCatalogServer {
public:
    static constexpr double kAnnounceTimeoutSeconds = 10;
    static constexpr const char* kAnnouncement = "listening on ";

    enum class State { NotStarted, Starting, Ready, Failed, Stopped, Total };

    struct Options {
        std::string executable;  // korvane-server beside the running executable
        std::string database;    // <data folder>/catalog.sqlite
        std::string titleId = "local";
        double announceTimeoutSeconds = kAnnounceTimeoutSeconds;
        std::vector<std::string> extraArguments;  // after the game's own (tests: --title-data K=V)
    };
    static Options DefaultOptions();

    // The game's one server, made with the default options on first use.
    static std::shared_ptr<LocalCatalogServer> Shared();
    // Replaces the game's one server (tests run one of the build tree's); null forgets it.
    static void SetShared(std::shared_ptr<LocalCatalogServer> server);

    explicit LocalCatalogServer(Options options = DefaultOptions());
    ~LocalCatalogServer();
    LocalCatalogServer(const LocalCatalogServer&) = delete;
    LocalCatalogServer& operator=(const LocalCatalogServer&) = delete;

    // `onReady(baseUrl, failure)`: the announced address and an empty failure, or an empty address
    // and why there is none. Called at once when the server is already up, else from a later frame.
    // Starts the server when it is not running.
    using OnReady = std::function<void(const std::string& baseUrl, const std::string& failure)>;
    void WhenReady(OnReady onReady);
    void Stop();

    State state() const { return state_; }
    const std::string& baseUrl() const { return baseUrl_; }
    const std::string& failure() const { return failure_; }
    const engine::ChildProcess& process() const { return child_; }
    const Options& options() const { return options_; }

    // The address of an announcement line, or empty when `output` holds no complete one.
    static std::string AnnouncedAddress(const std::string& output);

private:
    void Start();
    // From the frame loop while starting: the announcement, an early end or the time-out.
    void Watch();
    void Settle(State state, std::string baseUrl, std::string failure);
    void RemoveHook();

    Options options_;
    State state_ = State::NotStarted;
    engine::ChildProcess child_;
    std::string baseUrl_;
    std::string failure_;
    std::vector<OnReady> waiting_;
    double deadline_ = 0;  // steady seconds
    engine::Runtime* hookRuntime_ = nullptr;
    int hookId_ = -1;
};

}  // namespace korvane
