#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

class Object;

// Request headers in the order they are sent.
using WebHeaders = std::vector<std::pair<std::string, std::string>>;

// The outcome of one request, handed to its callback on the main thread.
//
// `error` is set when the request did not succeed: no response (the connection was refused, the
// time-out passed, a certificate did not check out: curl's own text), a response of HTTP status 400
// or more ("HTTP 404 Not Found"; `status` and `body` are kept, since services explain errors in the
// body), a body over the request's limit, a picture that cannot be decoded, or a request refused
// before sending (an address that is not http(s), a header with a line break).
struct WebResult {
    long status = 0;  // the final HTTP status; 0 when no response arrived
    std::string body;
    std::optional<std::string> error;
    std::shared_ptr<Texture> texture;  // GetTexture, on success: the decoded picture

    bool succeeded() const { return !error.has_value(); }
};

// Settings of one request beyond its address, headers and body.
struct WebRequestLimits {
    static constexpr size_t kDefaultMaxBodyBytes = 16u << 20;  // 16 MiB: far above any page or thumbnail
    static constexpr int kDefaultMaxRedirects = 5;

    std::optional<double> timeoutSeconds;        // the whole transfer; none: no limit
    size_t maxBodyBytes = kDefaultMaxBodyBytes;  // a larger body fails the request and is dropped
    int maxRedirects = kDefaultMaxRedirects;
};

enum class WebMethod { Get, Put, Post, Total };

// Everything a request sends and how it is handled.
struct WebRequestSpec {
    WebMethod method = WebMethod::Get;
    std::string url;
    std::string body;  // sent with a PUT or a POST
    WebHeaders headers;
    WebRequestLimits limits;
    bool decodeTexture = false;  // the body is a PNG or JPEG, delivered as WebResult::texture
    // With decodeTexture: the picture is resized to this many pixels (wide, high) before it becomes
    // the texture, off the main thread too.
    std::optional<std::pair<int, int>> textureSize;
};

// An asynchronous HTTP request. The transfer runs on the engine's one web thread (libcurl's multi
// interface); its result reaches `onDone` on the main thread in the main-thread-callback step of a
// later frame, never inside the call that starts it. The frame loop never waits for the network.
//
// The returned handle owns the request: destroying it, or calling Abort, cancels the transfer and
// nothing is called. With an `owner`, the request is also cancelled once that object is destroyed
// (from its Destroy on, like every later phase of the frame). Handles move, they do not copy.
class [[nodiscard]] WebRequest {
public:
    using OnDone = std::function<void(const WebResult&)>;

    WebRequest() = default;
    ~WebRequest();
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static WebRequest Get(std::string_view url, WebHeaders headers, std::optional<double> timeoutSeconds, OnDone onDone,
                          const Object* owner = nullptr);
    static WebRequest Put(std::string_view url, std::string body, WebHeaders headers,
                          std::optional<double> timeoutSeconds, OnDone onDone, const Object* owner = nullptr);
    static WebRequest Post(std::string_view url, std::string body, WebHeaders headers,
                           std::optional<double> timeoutSeconds, OnDone onDone, const Object* owner = nullptr);
    // GET of a PNG or JPEG: decoded off the main thread, made into `WebResult::texture` on it.
    static WebRequest GetTexture(std::string_view url, OnDone onDone, const Object* owner = nullptr);
    // The same, the picture resized to `width` x `height` pixels.
    static WebRequest GetTexture(std::string_view url, int width, int height, OnDone onDone,
                                 const Object* owner = nullptr);
    // Any of the above, with limits of its own.
    static WebRequest Send(WebRequestSpec spec, OnDone onDone, const Object* owner = nullptr);

    // Cancels the transfer if it is still running; nothing is called afterwards and the handle is
    // empty again. Safe on a done or empty handle.
    void Abort();
    // Started, and neither delivered nor cancelled (by Abort or its owner's destruction).
    bool isPending() const;
    // The result has been delivered.
    bool isDone() const;
    // The delivered result, kept for code that polls instead of passing a callback; null before.
    const WebResult* result() const;

    // Delivers finished requests; the engine calls it in every frame's main-thread-callback step.
    static void DeliverFinished();
    // Requests started but not yet delivered or cancelled (for tests and benchmarks).
    static int pendingCount();

    struct State;

private:
    static WebRequest WithBody(WebMethod method, std::string_view url, std::string body, WebHeaders headers,
                               std::optional<double> timeoutSeconds, OnDone onDone, const Object* owner);
    explicit WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace engine
