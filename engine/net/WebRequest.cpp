/*
 * Runs the main-thread side of web requests: it checks and starts them, tracks them by id and
 * hands their results to callbacks. Send records a State in the pending map and passes a transfer
 * with the same id to WebRequestWorker. Once per frame the hook calls DeliverFinished, which first
 * drops requests whose owner is gone, then matches finished transfers to pending entries. The
 * handle holds the State and the map just observes it, so an id missing from the map means that a
 * late result is discarded.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequestWorker.h"

namespace engine {

// Main thread only; the worker never sees it.
struct WebRequest::State {
    uint64_t id = 0;
    OnDone onDone;
    // Tells a request sent without an owner from one whose owner has been destroyed; the latter
    // alone is cancelled.
    bool hasOwner = false;
    Ref<Object> owner;
    bool cancelled = false;
    // Filled by DeliverFinished just before the callback runs; from then on the request counts as
    // done, even if it failed.
    std::optional<WebResult> result;
};

namespace {

// The requests started and not yet delivered, by id, and the frame hook that delivers them. Main
// thread only, like everything in this file.
struct Dispatch {
    uint64_t nextId = 1;
    std::unordered_map<uint64_t, std::weak_ptr<WebRequest::State>> pending;
    // Held by the hook in the current Runtime; it expires with that Runtime, and the next request
    // hooks into the Runtime that exists then.
    std::weak_ptr<void> hookAlive;
};

Dispatch& D() {
    static Dispatch dispatch;
    return dispatch;
}

void EnsureDeliveryHook() {
    Dispatch& d = D();
    if (!d.hookAlive.expired()) return;
    // The hook's lambda keeps the one lasting strong reference to this token, as the local one
    // ends with this function. The number in it has no meaning; its lifetime is the signal.
    auto alive = std::make_shared<int>(0);
    d.hookAlive = alive;
    Runtime::I().AddHook(FramePhase::MainThreadCallbacks, [alive] { WebRequest::DeliverFinished(); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower((unsigned char)text[i]) != prefix[i]) return false;
    return true;
}

// RFC 9110 token characters: what a header name may hold.
bool IsTokenChar(char c) {
    if (std::isalnum((unsigned char)c)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Why the request may not be sent, or nothing. Checked before anything reaches the network, so a
// header cannot smuggle in further header lines (or a second request) and a scraped address cannot
// point curl at a file or another protocol.
std::optional<std::string> RefusalOf(std::string_view url, const WebHeaders& headers) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://"))
        return "only http:// and https:// addresses can be requested";
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // be refused as a control character.
    for (char c : url)
        if ((unsigned char)c <= 0x20 || c == 0x7f) return "the address holds a space or a control character";
    for (const auto& [name, value] : headers) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar))
            return "a header name must be a word without spaces, colons or line breaks";
        // The explicit length of 3 puts the NUL into the searched set; without it the view would
        // end before that character.
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return "the value of the header \"" + name + "\" holds a line break";
    }
    return std::nullopt;
}

// No value, NaN and infinity all mean no time-out. Otherwise 2.5 gives 2500, 0.0004 rounds up from
// 0.4 to 1, and zero or a negative number becomes 1. The cap of 1e9 fits a 32-bit long.
std::optional<long> TimeoutMs(std::optional<double> seconds) {
    if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
    // At least 1 ms: curl reads 0 as "no time-out".
    return long(std::clamp(std::ceil(*seconds * 1000.0), 1.0, 1e9));
}

}  // namespace

WebRequest::~WebRequest() { Abort(); }

WebRequest::WebRequest(WebRequest&& other) noexcept : state_(std::move(other.state_)) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    // Without this test, assigning a handle to itself would cancel its own request.
    if (this != &other) {
        Abort();
        state_ = std::move(other.state_);
    }
    return *this;
}

WebRequest WebRequest::Get(std::string_view url, WebHeaders headers, std::optional<double> timeoutSeconds,
                           OnDone onDone, const Object* owner) {
    WebRequestSpec spec;
    spec.url = url;
    spec.headers = std::move(headers);
    spec.limits.timeoutSeconds = timeoutSeconds;
    return Send(std::move(spec), std::move(onDone), owner);
}

WebRequest WebRequest::Put(std::string_view url, std::string body, WebHeaders headers,
                           std::optional<double> timeoutSeconds, OnDone onDone, const Object* owner) {
    return WithBody(WebMethod::Put, url, std::move(body), std::move(headers), timeoutSeconds, std::move(onDone), owner);
}

WebRequest WebRequest::Post(std::string_view url, std::string body, WebHeaders headers,
                            std::optional<double> timeoutSeconds, OnDone onDone, const Object* owner) {
    return WithBody(WebMethod::Post, url, std::move(body), std::move(headers), timeoutSeconds, std::move(onDone),
                    owner);
}

WebRequest WebRequest::WithBody(WebMethod method, std::string_view url, std::string body, WebHeaders headers,
                                std::optional<double> timeoutSeconds, OnDone onDone, const Object* owner) {
    WebRequestSpec spec;
    spec.method = method;
    spec.url = url;
    spec.body = std::move(body);
    spec.headers = std::move(headers);
    spec.limits.timeoutSeconds = timeoutSeconds;
    return Send(std::move(spec), std::move(onDone), owner);
}

// Takes neither headers nor limits, so the WebRequestLimits defaults apply, among them no
// time-out.
WebRequest WebRequest::GetTexture(std::string_view url, OnDone onDone, const Object* owner) {
    WebRequestSpec spec;
    spec.url = url;
    spec.decodeTexture = true;
    return Send(std::move(spec), std::move(onDone), owner);
}

WebRequest WebRequest::GetTexture(std::string_view url, int width, int height, OnDone onDone, const Object* owner) {
    WebRequestSpec spec;
    spec.url = url;
    spec.decodeTexture = true;
    spec.textureSize = {std::max(1, width), std::max(1, height)};
    return Send(std::move(spec), std::move(onDone), owner);
}

WebRequest WebRequest::Send(WebRequestSpec spec, OnDone onDone, const Object* owner) {
    EnsureDeliveryHook();
    Dispatch& d = D();
    auto state = std::make_shared<State>();
    state->id = d.nextId++;
    state->onDone = std::move(onDone);
    state->hasOwner = owner != nullptr;
    state->owner = Ref<Object>(const_cast<Object*>(owner));
    // Entered before the worker hears of the request, so that its result finds an entry. The map
    // holds a weak pointer, which leaves the returned handle as the lasting owner.
    d.pending[state->id] = state;

    WebRequestWorker& worker = WebRequestWorker::I();
    // A refusal takes the same way back as a finished transfer, so the caller has its handle
    // before onDone runs and needs no second error path.
    if (std::optional<std::string> refusal = RefusalOf(spec.url, spec.headers)) {
        WebTransferResult refused;
        refused.id = state->id;
        refused.error = std::move(refusal);
        worker.AddFinished(std::move(refused));
        return WebRequest(std::move(state));
    }
    WebTransfer transfer;
    transfer.id = state->id;
    transfer.put = spec.method == WebMethod::Put;
    transfer.post = spec.method == WebMethod::Post;
    transfer.url = std::move(spec.url);
    if (transfer.put || transfer.post) transfer.body = std::move(spec.body);
    transfer.headers = std::move(spec.headers);
    transfer.timeoutMs = TimeoutMs(spec.limits.timeoutSeconds);
    transfer.maxBodyBytes = spec.limits.maxBodyBytes;
    transfer.maxRedirects = std::max(0, spec.limits.maxRedirects);
    transfer.decodePicture = spec.decodeTexture;
    transfer.pictureSize = spec.textureSize;
    worker.Submit(std::move(transfer));
    return WebRequest(std::move(state));
}

void WebRequest::Abort() {
    if (!state_) return;
    // A delivered request has nothing left to stop, and one cancelled through its owner was
    // already taken off the map and the worker by DeliverFinished.
    if (!state_->result && !state_->cancelled) {
        D().pending.erase(state_->id);
        WebRequestWorker::I().Abort(state_->id);
    }
    state_->cancelled = true;
    state_.reset();
}

bool WebRequest::isPending() const { return state_ && !state_->cancelled && !state_->result; }

bool WebRequest::isDone() const { return state_ && state_->result; }

// The pointer leads into the shared State, so it survives a move of the handle but not its Abort,
// destruction or reassignment.
const WebResult* WebRequest::result() const { return state_ && state_->result ? &*state_->result : nullptr; }

int WebRequest::pendingCount() { return int(D().pending.size()); }

void WebRequest::DeliverFinished() {
    Dispatch& d = D();
    WebRequestWorker& worker = WebRequestWorker::I();
    // Requests whose owner has been destroyed stop now, whether or not their result is in.
    for (auto it = d.pending.begin(); it != d.pending.end();) {
        std::shared_ptr<State> state = it->second.lock();
        // Kept if the State still exists and the request either has no owner or has a living one.
        if (state && !(state->hasOwner && !state->owner.alive())) {
            ++it;
            continue;
        }
        if (state) state->cancelled = true;
        worker.Abort(it->first);
        it = d.pending.erase(it);
    }

    // The finished list is taken out whole, so a callback may start new requests; one refused at
    // once is delivered by the next call, not by this loop.
    for (WebTransferResult& finished : worker.TakeFinished()) {
        auto it = d.pending.find(finished.id);
        if (it == d.pending.end()) continue;  // aborted after it finished
        // Kept alive through the callback, which may well drop or replace its own handle.
        std::shared_ptr<State> state = it->second.lock();
        // Erased before the callback, which may add to the map through Send and thereby invalidate
        // the iterator.
        d.pending.erase(it);
        if (!state || state->cancelled) continue;

        // Stored before onDone runs, so inside the callback isDone is already true and Abort on
        // the handle does not go to the worker.
        WebResult& result = state->result.emplace();
        result.status = finished.status;
        result.body = std::move(finished.body);
        result.error = std::move(finished.error);
        if (finished.picture)
            result.texture =
                Texture::Adopt(finished.picture->width, finished.picture->height, std::move(finished.picture->rgba));
        // Without a callback the result simply stays in the State for code that polls.
        if (!state->onDone) continue;
        // A std::exception from one callback is logged here, so the remaining results of this
        // frame are still delivered.
        try {
            state->onDone(result);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("a web request's callback ended by an exception: ") + e.what());
        }
    }
}

}  // namespace engine
