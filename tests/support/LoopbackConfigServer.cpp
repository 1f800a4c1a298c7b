/*
 * Answers "/config" on the HTTP server's threads, while mutex_ guards the answer, the flags and
 * the request count that the test thread reads and changes. A held request waits on released_,
 * which Speak and Stop notify.
 */
#include "tests/support/LoopbackConfigServer.h"

#include <chrono>

#include "tests/support/LoopbackHttp.h"

namespace korvane::test {

LoopbackConfigServer::LoopbackConfigServer() {
    server_.Get("/config", [this](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        ++requests_;
        // The wait releases mutex_, so Answer can still replace what a held request will get:
        // status_ and body_ are read afterwards.
        if (silent_) released_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_ || !silent_; });
        response.status = status_;
        response.set_content(body_, "application/json");
    });
    port_ = StartOnLoopback(server_, thread_);
}

void LoopbackConfigServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        released_.notify_all();
    }
    // A second call, such as the destructor's after an explicit Stop, finds the thread already
    // joined.
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

void LoopbackConfigServer::Answer(std::string body, int status) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    status_ = status;
}

void LoopbackConfigServer::BeSilent() {
    std::lock_guard lock(mutex_);
    silent_ = true;
}

void LoopbackConfigServer::Speak() {
    std::lock_guard lock(mutex_);
    silent_ = false;
    released_.notify_all();
}

int LoopbackConfigServer::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace korvane::test
