#pragma once
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane::test {

// Serves the files of one folder over HTTP on 127.0.0.1, for tests of players that stream: GET
// with an optional byte range ("Range: bytes=N-" or "bytes=N-M"), one request per connection.
// A missing file is a 404, like a stream address that has expired.
class LoopbackFileServer {
public:
    explicit LoopbackFileServer(std::filesystem::path folder);
    ~LoopbackFileServer();
    LoopbackFileServer(const LoopbackFileServer&) = delete;
    LoopbackFileServer& operator=(const LoopbackFileServer&) = delete;

    // "http://127.0.0.1:<port>/<name>"
    std::string Url(const std::string& name) const;
    // From now on the connection drops after this many bytes of any file, though the answer
    // promised the whole file, and a request for a range beyond it gets a 503: a stream that breaks
    // off mid-way and stays broken.
    void DropAfter(unsigned long long bytes) { dropAfter_ = bytes; }

private:
    void Accept();
    void Answer(int client);

    std::filesystem::path folder_;
    std::atomic<unsigned long long> dropAfter_{~0ull};
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> clients_;  // open connections, shut down on destruction
    std::vector<std::thread> answers_;
};

}  // namespace korvane::test
