/*
 * Listens on a free loopback port and answers one HTTP request per connection, each on a thread of
 * its own. The constructor starts the acceptor thread, which lists each accepted socket in
 * clients_ and starts an Answer thread for it; Answer reads the head, sends a file or an error,
 * then unlists and closes the socket. mutex_ guards clients_, and the destructor shuts sockets
 * down to wake blocked threads before it joins them.
 */
#include "tests/support/LoopbackFileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace korvane::test {

namespace {

// send() may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// makes a write to a closed connection return an error; without it SIGPIPE would end the test
// process.
bool SendAll(int socket, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

// The request head, up to the blank line.
std::string ReadHead(int socket) {
    std::string head;
    char c;
    // Reading single bytes stops right after the blank line. A connection that ends earlier gives
    // an empty head, which is answered with a 404.
    while (head.size() < 16384 && head.find("\r\n\r\n") == std::string::npos) {
        if (recv(socket, &c, 1, 0) != 1) return "";
        head += c;
    }
    return head;
}

}  // namespace

LoopbackFileServer::LoopbackFileServer(std::filesystem::path folder) : folder_(std::move(folder)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0, so the kernel picks a free port, which getsockname reports below.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("LoopbackFileServer: cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

LoopbackFileServer::~LoopbackFileServer() {
    // Makes the blocked accept() fail, which ends the acceptor's loop. Once that thread is joined,
    // no client or answer thread can be added any more.
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    {
        std::lock_guard lock(mutex_);
        for (int client : clients_) shutdown(client, SHUT_RDWR);
    }
    // Joined without the lock, because Answer takes mutex_ at its end.
    for (std::thread& answer : answers_) answer.join();
}

std::string LoopbackFileServer::Url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

void LoopbackFileServer::Accept() {
    for (;;) {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        std::lock_guard lock(mutex_);
        clients_.push_back(client);
        answers_.emplace_back([this, client] { Answer(client); });
    }
}

void LoopbackFileServer::Answer(int client) {
    const std::string head = ReadHead(client);
    // For "GET /a.mp4 HTTP/1.1", nameStart is 3 and nameEnd is 10, so the name is the 5 characters
    // from index 5: "a.mp4".
    const size_t nameStart = head.find(" /");
    const size_t nameEnd = head.find(' ', nameStart + 2);
    const std::string name = nameStart == std::string::npos || nameEnd == std::string::npos
                                 ? ""
                                 : head.substr(nameStart + 2, nameEnd - nameStart - 2);
    const std::filesystem::path path = folder_ / name;
    std::error_code ec;
    // A name with a further slash counts as missing, so only files directly in the folder are
    // served.
    const bool found = head.rfind("GET ", 0) == 0 && !name.empty() && name.find('/') == std::string::npos &&
                       std::filesystem::is_regular_file(path, ec);
    unsigned long long first = 0;
    if (const size_t range = head.find("Range: bytes="); range != std::string::npos)
        std::sscanf(head.c_str() + range, "Range: bytes=%llu-", &first);
    if (!found) {
        const std::string answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        SendAll(client, answer.data(), answer.size());
    } else if (first >= dropAfter_) {
        const std::string answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        SendAll(client, answer.data(), answer.size());
    } else {
        const unsigned long long size = std::filesystem::file_size(path);
        unsigned long long last = size - 1;
        const size_t range = head.find("Range: bytes=");
        if (range != std::string::npos) std::sscanf(head.c_str() + range, "Range: bytes=%llu-%llu", &first, &last);
        // For a file of 1000 bytes, "bytes=900-" leaves `last` at 999, and "bytes=900-5000" is cut
        // to 999; both promise 100 bytes.
        last = std::min(last, size - 1);
        std::string answer = range != std::string::npos ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        answer += "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
        answer += "Content-Length: " + std::to_string(first <= last ? last - first + 1 : 0) + "\r\n";
        if (range != std::string::npos)
            answer += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                      std::to_string(size) + "\r\n";
        answer += "\r\n";
        std::ifstream file(path, std::ios::binary);
        file.seekg(std::streamoff(first));
        bool open = SendAll(client, answer.data(), answer.size());
        char buffer[65536];
        // What a dropped connection still delivers.
        if (dropAfter_ <= last) last = dropAfter_ - 1;
        // The headers already promised the full range, so only the body falls short: with
        // dropAfter_ at 500, a request for a 1000-byte file announces 1000 bytes and sends 500.
        for (unsigned long long left = first <= last ? last - first + 1 : 0; open && left > 0;) {
            file.read(buffer, std::streamsize(std::min<unsigned long long>(left, sizeof buffer)));
            if (file.gcount() <= 0) break;
            open = SendAll(client, buffer, size_t(file.gcount()));
            left -= (unsigned long long)file.gcount();
        }
    }
    shutdown(client, SHUT_WR);
    std::lock_guard lock(mutex_);
    // Unlisted and closed under one lock: after close() the system may reuse the number, and a
    // stale entry would let the destructor shut down some other descriptor.
    std::erase(clients_, client);
    close(client);
}

}  // namespace korvane::test
