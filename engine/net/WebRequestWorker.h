#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/Picture.h"

namespace engine {

// One transfer as the worker thread sees it: copies of everything it needs, nothing of the main
// thread's objects.
struct WebTransfer {
    uint64_t id = 0;
    bool put = false;
    bool post = false;  // neither: GET
    std::string url;
    std::string body;                                          // sent with a PUT or a POST
    std::vector<std::pair<std::string, std::string>> headers;  // already checked for line breaks
    std::optional<long> timeoutMs;                             // whole transfer; none: no limit
    size_t maxBodyBytes = 0;
    int maxRedirects = 0;
    bool decodePicture = false;
    std::optional<std::pair<int, int>> pictureSize;  // the decoded picture resized to it
};

// What the worker hands back to the main thread.
struct WebTransferResult {
    uint64_t id = 0;
    long status = 0;  // 0 when no HTTP response arrived
    std::string body;
    std::optional<std::string> error;
    std::optional<Picture> picture;  // decoded when asked for and the transfer succeeded
};

// The process's one web thread: a libcurl multi handle driven by a thread of its own, started by
// the first Submit and joined by Shutdown (or at exit). Submit and Abort may be called from any
// thread and never block on the network; finished transfers wait in a list that the main thread
// takes with TakeFinished. An aborted transfer is removed from the multi handle and reports nothing.
class WebRequestWorker {
public:
    static WebRequestWorker& I();
    ~WebRequestWorker();
    WebRequestWorker(const WebRequestWorker&) = delete;
    WebRequestWorker& operator=(const WebRequestWorker&) = delete;

    void Submit(WebTransfer transfer);
    void Abort(uint64_t id);
    std::vector<WebTransferResult> TakeFinished();
    // A result made without the network (a request refused before sending), delivered like the others.
    void AddFinished(WebTransferResult result);
    // Stops the thread; transfers still running are dropped. Submit starts it again.
    void Shutdown();

    // Transfers currently on the multi handle or waiting for it (for tests and benchmarks).
    int activeCount() const { return active_.load(); }

private:
    WebRequestWorker();
    struct Transfer;
    void Run();
    void TakeRequests(void* multi);
    void StartWaiting(void* multi);
    void Finish(Transfer& transfer, int curlCode);

    std::mutex mutex_;       // guards everything below except the thread's own locals
    void* multi_ = nullptr;  // CURLM*, made by the thread's starter, used for wake-ups from any thread
    std::thread thread_;
    bool stop_ = false;
    std::vector<WebTransfer> submitted_;
    std::vector<uint64_t> aborted_;
    std::vector<WebTransferResult> finished_;
    std::atomic<int> active_{0};

    // The thread's own, touched by nothing else.
    std::deque<std::unique_ptr<Transfer>> waiting_;  // in order of submission
    std::vector<std::unique_ptr<Transfer>> running_;
    std::map<std::string, int> runningByOrigin_;
};

}  // namespace engine
