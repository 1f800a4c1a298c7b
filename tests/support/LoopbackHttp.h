#pragma once
// A cpp-httplib server on 127.0.0.1 for tests and benchmarks, and a loopback port nobody listens on.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace korvane::test {

// Binds `server` to a free port of 127.0.0.1, starts it on `thread` and returns once it accepts
// connections; the port. cpp-httplib listens with a backlog of 5: a sixth connection at once loses its
// SYN and tries again a second later, so the socket is listened on again with a larger backlog.
inline int StartOnLoopback(httplib::Server& server, std::thread& thread) {
    int listener = -1;
    server.set_socket_options([&listener](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listener = socket;
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    server.set_socket_options(httplib::default_socket_options);  // the callback above refers to this frame
    ::listen(listener, 64);
    thread = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

// A loopback port that nothing listens on.
inline int ClosedLoopbackPort() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    close(listener);
    return ntohs(address.sin_port);
}

}  // namespace korvane::test
