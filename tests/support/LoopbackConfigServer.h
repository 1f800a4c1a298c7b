#pragma once
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace korvane::test {

// A remote-configuration server on 127.0.0.1 that counts the requests for "/config". It answers
// `body` with `status`, or, while silent, holds the request until it speaks or is stopped (or 10 s pass).
class LoopbackConfigServer {
public:
    LoopbackConfigServer();
    ~LoopbackConfigServer() { Stop(); }
    LoopbackConfigServer(const LoopbackConfigServer&) = delete;
    LoopbackConfigServer& operator=(const LoopbackConfigServer&) = delete;

    // Stops listening; later requests are refused. Shut the web worker down first, or the server
    // waits out its kept-alive connection.
    void Stop();
    void Answer(std::string body, int status = 200);
    void BeSilent();
    // Answers the requests it holds, and later ones at once.
    void Speak();
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    int requests();

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::string body_ = "{}";
    int status_ = 200;
    bool silent_ = false;
    bool stopping_ = false;
    int requests_ = 0;
};

}  // namespace korvane::test
