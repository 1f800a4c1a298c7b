#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/net/WebRequest.h"
#include "game/platform/RemoteConfigSet.h"

namespace korvane {

// Where the values of a completed fetch come from.
enum class RemoteConfigOrigin {
    Default,  // the set shipped with the build (assets/remote-config.json)
    Cached,   // the set fetched last time, kept in the data folder
    Remote,   // fetched from the server just now
    Total
};

// "default", "cached", "remote".
const char* RemoteConfigOriginName(RemoteConfigOrigin origin);

// What a completed fetch reports.
struct RemoteConfigResponse {
    RemoteConfigOrigin origin = RemoteConfigOrigin::Default;
    // Why no fresh values came (no address, offline, the request's error, an answer that is no
    // JSON object); empty for `Remote`.
    std::string failure;
};

// The game's remote configuration: a JSON object of keyed values fetched from the build setting
// "remoteConfigUrl". The last fetched set is kept in the data folder and replaced atomically, so a
// run without network (or without an address, or with a server that fails, answers something that
// is no JSON object, or takes longer than the time-out) still completes its fetch, with the cached
// set, else the shipped one: the start-up wait mask always goes.
//
// One fetch per run: the first FetchConfigs sends the request, calls while it runs join it, calls
// after it has completed are answered with that completion without asking the server again.
// Refetch asks the server again. Completions arrive in the frame's main-thread-callback step, never
// inside the call that asks.
class RemoteConfigService {
public:
    using OnFetched = std::function<void(const RemoteConfigResponse&)>;
    static constexpr double kDefaultTimeoutSeconds = 5.0;

    struct Options {
        std::string url;  // empty: no fetch, the cached or shipped set at once
        double timeoutSeconds = kDefaultTimeoutSeconds;
        std::string cacheFile;
        std::string shippedFile;
    };
    // The build setting "remoteConfigUrl", 5 s, <data>/remote-config.json and
    // <assets>/remote-config.json.
    static Options DefaultOptions();

    explicit RemoteConfigService(Options options = DefaultOptions());
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // The game's one service, made with the default options on first use (after the application
    // has been initialised) and kept for the whole run.
    static RemoteConfigService& I();

    // Told of every completed fetch (not of answers from a fetch completed earlier). Returns an id
    // for RemoveFetchCompletedListener.
    int AddFetchCompletedListener(OnFetched listener);
    void RemoveFetchCompletedListener(int id);

    // `onDone` (if any) is called once with the completion that answers this call; with an
    // `owner`, not once that object has been destroyed.
    void FetchConfigs(OnFetched onDone = {}, const engine::Object* owner = nullptr);
    void Refetch(OnFetched onDone = {}, const engine::Object* owner = nullptr);

    // The values of the latest completed fetch; empty before the first, so every key reads as its
    // default until then.
    const RemoteConfigSet& config() const { return config_; }
    const std::optional<RemoteConfigResponse>& lastResponse() const { return last_; }
    bool fetching() const { return fetching_; }
    const Options& options() const { return options_; }

private:
    struct Waiter {
        OnFetched onDone;
        bool hasOwner = false;
        engine::Ref<engine::Object> owner;
    };
    struct Fallback {
        RemoteConfigOrigin origin;
        RemoteConfigSet values;
    };

    void Ask(OnFetched onDone, const engine::Object* owner, bool again);
    void Start();
    void OnAnswer(const engine::WebResult& result);
    // The cached set, else the shipped one, else an empty set (both logged).
    Fallback LoadFallback() const;
    void SaveCache(const RemoteConfigSet& values) const;
    void Complete(RemoteConfigOrigin origin, RemoteConfigSet values, std::string failure);
    // Runs `action` in the next main-thread-callback step, unless this service is gone by then.
    void Later(std::function<void()> action);
    static void Tell(const Waiter& waiter, const RemoteConfigResponse& response);

    Options options_;
    RemoteConfigSet config_;
    std::optional<RemoteConfigResponse> last_;
    bool fetching_ = false;
    engine::WebRequest request_;
    std::vector<Waiter> waiters_;
    std::vector<std::pair<int, OnFetched>> listeners_;
    int nextListenerId_ = 1;
    std::shared_ptr<RemoteConfigService*> self_ = std::make_shared<RemoteConfigService*>(this);
};

}  // namespace korvane
