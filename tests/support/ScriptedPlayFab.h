#pragma once
// A PlayFab-protocol responder on 127.0.0.1 whose answers a test scripts per path, and a forwarding
// proxy in front of a real catalog server that records every request and can answer one path as a
// server that is down. Both keep the requests they saw.
#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/LoopbackHttp.h"

namespace korvane::test {

struct SeenRequest {
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;
    bool Has(const std::string& header) const { return headers.count(header) > 0; }
    std::string Header(const std::string& header) const {
        auto it = headers.find(header);
        return it == headers.end() ? "" : it->second;
    }
};

// Every POST answers from its path's script (status and body); an unscripted path is a 404 envelope.
// A PUT (an upload) is recorded and answered 201.
class ScriptedPlayFab {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };
    using Script = std::function<Answer(const SeenRequest&)>;

    ScriptedPlayFab() {
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            SeenRequest seen{request.method, request.path, request.body, request.headers};
            Script script;
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(seen);
                if (auto it = scripts_.find(request.path); it != scripts_.end()) script = it->second;
            }
            const Answer answer = script ? script(seen) : Error(404, 1047, "ItemNotFound");
            response.status = answer.status;
            response.set_header("X-RequestId", "req-1");
            response.set_content(answer.body, "application/json");
        });
        server_.Put(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            seen_.push_back({request.method, request.path, request.body, request.headers});
            response.status = 201;
        });
        // One request per connection: a kept-alive connection would hold the server's stop for 5 s.
        server_.set_keep_alive_max_count(1);
        port_ = StartOnLoopback(server_, thread_);
    }
    ~ScriptedPlayFab() {
        server_.stop();
        thread_.join();
    }

    void On(const std::string& path, Script script) {
        std::lock_guard lock(mutex_);
        scripts_[path] = std::move(script);
    }
    std::vector<SeenRequest> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::vector<std::string> paths() {
        std::vector<std::string> paths;
        for (const SeenRequest& r : seen()) paths.push_back(r.path);
        return paths;
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

    static Answer Ok(const nlohmann::json& data) {
        return {200, nlohmann::json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump()};
    }
    // Reported as success: HTTP 200 with the real code in the envelope.
    static Answer Error(int code, int errorCode, const std::string& name, const std::string& message = "failed",
                        const nlohmann::json& details = nullptr) {
        nlohmann::json body = {{"code", code},
                               {"status", "BadRequest"},
                               {"error", name},
                               {"errorCode", errorCode},
                               {"errorMessage", message}};
        if (!details.is_null()) body["errorDetails"] = details;
        return {200, body.dump()};
    }
    static nlohmann::json Login(const std::string& ticket, const std::string& token, const std::string& entityId) {
        return {
            {"SessionTicket", ticket},
            {"PlayFabId", "P1"},
            {"NewlyCreated", true},
            {"EntityToken", {{"EntityToken", token}, {"Entity", {{"Id", entityId}, {"Type", "title_player_account"}}}}},
            {"InfoResultPayload", {{"TitleData", nlohmann::json::object()}}}};
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, Script> scripts_;
    std::vector<SeenRequest> seen_;
};

// Forwards every request to `target` (a real korvane-server), with the server's own address in its
// answers replaced by the proxy's, and records it. While a path is marked
// down, requests for it get what a server that is down leaves behind a gateway: 503 without JSON (or
// another status, such as the 403 of an expired upload address).
class CatalogProxy {
public:
    explicit CatalogProxy(std::string target) : target_(std::move(target)) {
        auto forward = [this](const httplib::Request& request, httplib::Response& response) {
            std::string target;
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({request.method, request.path, request.body, request.headers});
                auto down = down_.find(request.path);
                if (down == down_.end()) down = down_.find(request.method + " *");
                if (down != down_.end()) {
                    response.status = down->second;
                    response.set_content("Service Unavailable", "text/plain");
                    return;
                }
                target = target_;
            }
            httplib::Client client(target);
            client.set_read_timeout(20, 0);
            httplib::Headers headers;
            for (const auto& [name, value] : request.headers)
                if (name != "Host" && name != "Content-Length" && name != "REMOTE_ADDR" && name != "REMOTE_PORT" &&
                    name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                    headers.emplace(name, value);
            const std::string target_path = request.target.empty() ? request.path : request.target;
            const std::string type = request.get_header_value("Content-Type");
            httplib::Result result = request.method == "POST"  ? client.Post(target_path, headers, request.body, type)
                                     : request.method == "PUT" ? client.Put(target_path, headers, request.body, type)
                                                               : client.Get(target_path, headers);
            if (!result) {
                response.status = 502;
                response.set_content("Bad Gateway", "text/plain");
                return;
            }
            response.status = result->status;
            for (const auto& [name, value] : result->headers)
                // The client has unpacked a compressed body already.
                if (name != "Content-Length" && name != "Transfer-Encoding" && name != "Content-Type" &&
                    name != "Content-Encoding")
                    response.set_header(name, value);
            // Addresses of the server in its answers (upload and content addresses) lead through here too,
            // as a reverse proxy rewrites them.
            std::string body = result->body;
            const std::string own = BaseUrl();
            for (size_t at = body.find(target); at != std::string::npos; at = body.find(target, at + own.size()))
                body.replace(at, target.size(), own);
            response.set_content(body, result->get_header_value("Content-Type"));
        };
        server_.Post(".*", forward);
        server_.Put(".*", forward);
        server_.Get(".*", forward);
        server_.set_keep_alive_max_count(1);
        port_ = StartOnLoopback(server_, thread_);
    }
    ~CatalogProxy() {
        server_.stop();
        thread_.join();
    }

    void SetTarget(std::string target) {
        std::lock_guard lock(mutex_);
        target_ = std::move(target);
    }
    // A path ("/Catalog/CreateDraftItem") or "PUT *" for every upload.
    void SetDown(const std::string& path, bool down, int status = 503) {
        std::lock_guard lock(mutex_);
        if (down) down_[path] = status;
        else down_.erase(path);
    }
    std::vector<SeenRequest> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    void ClearSeen() {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }
    int Count(const std::string& method, const std::string& pathPrefix) {
        int n = 0;
        for (const SeenRequest& r : seen()) n += r.method == method && r.path.rfind(pathPrefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string target_;
    std::map<std::string, int> down_;
    std::vector<SeenRequest> seen_;
};

}  // namespace korvane::test
