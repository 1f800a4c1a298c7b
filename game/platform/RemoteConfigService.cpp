/*
 * Fetches the remote configuration and settles each round with exactly one set of values: the
 * server's, else the cached, else the shipped, else an empty one. FetchConfigs and Refetch go
 * through Ask, which queues the caller and calls Start unless a round is running; OnAnswer, or a
 * posted step when no request can be made, then ends in Complete. Complete stores the result
 * before it calls listeners and then waiters. `fetching_` and `last_` decide whether a call joins,
 * is answered from the last round or starts a new one.
 */
#include "game/platform/RemoteConfigService.h"

#include <utility>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"

namespace korvane {

namespace {

// The cached and the shipped set share this file name and differ only in their folder.
constexpr const char* kCacheName = "remote-config.json";

}  // namespace

const char* RemoteConfigOriginName(RemoteConfigOrigin origin) {
    switch (origin) {
        case RemoteConfigOrigin::Default: return "default";
        case RemoteConfigOrigin::Cached: return "cached";
        case RemoteConfigOrigin::Remote: return "remote";
        // Listed instead of a default label, so a compiler can warn when a new origin lacks a
        // name; it shares the "?" below with values outside the enum.
        case RemoteConfigOrigin::Total: break;
    }
    return "?";
}

RemoteConfigService::Options RemoteConfigService::DefaultOptions() {
    Options options;
    options.url = engine::BuildSettings::GetString("remoteConfigUrl", "");
    options.cacheFile = engine::Application::persistentDataPath() + "/" + kCacheName;
    options.shippedFile = engine::Application::assetsPath() + "/" + kCacheName;
    return options;
}

RemoteConfigService::RemoteConfigService(Options options) : options_(std::move(options)) {}

RemoteConfigService& RemoteConfigService::I() {
    // Never destroyed: a request still running at exit is left to the web thread's own shutdown.
    static RemoteConfigService* instance = new RemoteConfigService();
    return *instance;
}

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
// listener. An unknown id is ignored by the removal.
int RemoteConfigService::AddFetchCompletedListener(OnFetched listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void RemoteConfigService::RemoveFetchCompletedListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void RemoteConfigService::FetchConfigs(OnFetched onDone, const engine::Object* owner) {
    Ask(std::move(onDone), owner, false);
}

void RemoteConfigService::Refetch(OnFetched onDone, const engine::Object* owner) {
    Ask(std::move(onDone), owner, true);
}

void RemoteConfigService::Ask(OnFetched onDone, const engine::Object* owner, bool again) {
    // `hasOwner` is noted apart from the reference, because a dead reference alone could not tell
    // "no owner given" from "owner destroyed since".
    Waiter waiter{std::move(onDone), owner != nullptr, engine::Ref<engine::Object>(const_cast<engine::Object*>(owner))};
    // A Refetch during a running round joins it instead of sending a second request. The posted
    // answer reads `last_` when it runs, so it reports a newer round if one has completed in
    // between.
    if (!fetching_ && last_ && !again) {
        // Answered by this run's fetch; later, like every completion.
        Later([this, waiter = std::move(waiter)] { Tell(waiter, *last_); });
        return;
    }
    // Queued before Start, so the waiter is in the list whenever the round completes.
    waiters_.push_back(std::move(waiter));
    if (!fetching_) Start();
}

void RemoteConfigService::Start() {
    fetching_ = true;
    std::string offline;
    if (options_.url.empty()) offline = "no remoteConfigUrl is set";
    else if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
        offline = "offline";
    // No request is made, but the round still ends through Complete in a later step, so callers
    // see the same order as with a real fetch. The reason is captured by copy, as the local is
    // gone by then.
    if (!offline.empty()) {
        Later([this, offline] {
            Fallback fallback = LoadFallback();
            Complete(fallback.origin, std::move(fallback.values), offline);
        });
        return;
    }
    request_ = engine::WebRequest::Get(options_.url, {{"Accept", "application/json"}}, options_.timeoutSeconds,
                                       [this](const engine::WebResult& result) { OnAnswer(result); });
}

void RemoteConfigService::OnAnswer(const engine::WebResult& result) {
    std::string failure;
    if (!result.succeeded()) {
        failure = *result.error;
    } else {
        std::string why;
        if (auto values = RemoteConfigSet::Parse(result.body, &why)) {
            // Saved before Complete, which takes the values by move. Only an answer that parsed
            // gets here, so a bad one never replaces the cached set.
            SaveCache(*values);
            Complete(RemoteConfigOrigin::Remote, std::move(*values), "");
            return;
        }
        failure = "the answer is " + why;
    }
    // A failed request and an unreadable answer meet here; only the failure text tells them apart.
    Fallback fallback = LoadFallback();
    Complete(fallback.origin, std::move(fallback.values), failure);
}

RemoteConfigService::Fallback RemoteConfigService::LoadFallback() const {
    std::string error;
    // A cache that cannot be read is passed over without a log entry, since none exists until a
    // fetch has succeeded; one that is read but does not parse is logged. Either way the shipped
    // set is tried next.
    if (auto text = engine::DataFile::ReadAll(options_.cacheFile, &error)) {
        if (auto values = RemoteConfigSet::Parse(*text, &error))
            return {RemoteConfigOrigin::Cached, std::move(*values)};
        engine::Debug::LogWarning("remote config: the cached set " + options_.cacheFile + " is " + error +
                                  "; not used");
    }
    if (auto text = engine::DataFile::ReadAll(options_.shippedFile, &error)) {
        if (auto values = RemoteConfigSet::Parse(*text, &error))
            return {RemoteConfigOrigin::Default, std::move(*values)};
        engine::Debug::LogError("remote config: the shipped set " + options_.shippedFile + " is " + error);
    } else {
        engine::Debug::LogError("remote config: no shipped set: " + error);
    }
    // Reported as Default too, so the origin alone does not show that the set is empty.
    return {RemoteConfigOrigin::Default, RemoteConfigSet()};
}

void RemoteConfigService::SaveCache(const RemoteConfigSet& values) const {
    engine::DataFile::RemoveLeftoverTemporaries(options_.cacheFile);
    std::string error;
    // Failing to write is only a warning: the fetched values still serve this run.
    if (!engine::DataFile::WriteAtomically(options_.cacheFile, values.ToJson(), &error))
        engine::Debug::LogWarning("remote config: cannot keep the fetched set: " + error);
}

// All state is set before the first callback, so a callback sees the new values in config(), gets
// this result from FetchConfigs, and can start a new round with Refetch.
void RemoteConfigService::Complete(RemoteConfigOrigin origin, RemoteConfigSet values, std::string failure) {
    config_ = std::move(values);
    last_ = RemoteConfigResponse{origin, std::move(failure)};
    fetching_ = false;
    engine::Debug::Log(std::string("remote config: fetch completed with the ") + RemoteConfigOriginName(origin) +
                       " set" + (last_->failure.empty() ? "" : " (" + last_->failure + ")"));
    // Moved out first: a callback may ask again, which starts a new round.
    const RemoteConfigResponse response = *last_;
    std::vector<Waiter> waiters = std::exchange(waiters_, {});
    // Looping over a copy lets a listener add or remove listeners. The change counts from the next
    // round: one removed by an earlier listener is still called in this one.
    const auto listeners = listeners_;
    // Expires with the service. A callback may destroy the service, so this is checked before
    // every call, and the loops use only locals and the static Tell.
    const std::weak_ptr<RemoteConfigService*> alive = self_;
    for (const auto& [id, listener] : listeners) {
        if (alive.expired()) return;
        if (listener) listener(response);
    }
    for (const Waiter& waiter : waiters) {
        if (alive.expired()) return;
        Tell(waiter, response);
    }
}

void RemoteConfigService::Later(std::function<void()> action) {
    // The queued step holds a weak reference, so it does not prolong the service's life and does
    // nothing once `self_` is gone.
    engine::Runtime::I().Post([alive = std::weak_ptr<RemoteConfigService*>(self_), action = std::move(action)] {
        if (!alive.expired()) action();
    });
}

void RemoteConfigService::Tell(const Waiter& waiter, const RemoteConfigResponse& response) {
    if (!waiter.onDone) return;
    if (waiter.hasOwner && !waiter.owner.alive()) return;
    waiter.onDone(response);
}

}  // namespace korvane
