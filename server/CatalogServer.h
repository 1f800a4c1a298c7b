#pragma once
// korvane-server's HTTP side: the protocol's routes over cpp-httplib, with its envelopes, error replies
// (X-ReportErrorAsSuccess honoured), credentials checked on every call that needs them, body limits,
// per-player call limits, the signed blob uploads, the public blob downloads and GET /config.
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "server/CatalogService.h"
#include "server/CatalogStore.h"
#include "server/RateLimiter.h"
#include "server/ServerOptions.h"

namespace korvane::server {

class CatalogServer {
public:
    // Opens the database (throws SqliteError with the reason) and stores the options' title data.
    explicit CatalogServer(ServerOptions options);
    ~CatalogServer();
    CatalogServer(const CatalogServer&) = delete;
    CatalogServer& operator=(const CatalogServer&) = delete;

    // Binds the listening socket (a free port when the options say 0); throws std::runtime_error.
    void Bind();
    // Serves until Stop; call after Bind.
    void Serve();
    // Bind, then Serve on a thread of its own (tests, embedding).
    void Start();
    // Makes Serve return; safe from any thread.
    void Stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (the listen address and the bound port).
    std::string address() const;
    CatalogStore& store() { return *store_; }

private:
    void Route();
    void HandleApi(const httplib::Request& request, httplib::Response& response);
    void HandlePutBlob(const httplib::Request& request, httplib::Response& response);
    void HandleGetBlob(const httplib::Request& request, httplib::Response& response);
    void HandleConfig(const httplib::Request& request, httplib::Response& response);
    nlohmann::json Dispatch(const std::string& path, const httplib::Request& request, const nlohmann::json& body);
    Account Authenticate(const httplib::Request& request, CredentialKind kind);
    std::string BaseUrlFor(const httplib::Request& request) const;

    ServerOptions options_;
    std::unique_ptr<CatalogStore> store_;
    std::unique_ptr<CatalogService> service_;
    RateLimiter limiter_;
    httplib::Server http_;
    int port_ = 0;
    // The listening socket, seen as cpp-httplib creates it, so that its queue can be widened.
    int listenSocket_ = -1;
    std::thread thread_;
};

}  // namespace korvane::server
