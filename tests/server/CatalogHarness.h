#pragma once
// A korvane-server running in this process on a free loopback port, over a real SQLite file in a
// fresh folder, with a clock the test moves; and a small client that speaks the protocol to it.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/CatalogServer.h"
#include "tests/support/TempDir.h"

namespace korvane::test {

struct Reply {
    int status = 0;
    nlohmann::json body;  // null when the body is not JSON
    std::string raw;
    httplib::Headers headers;
};

struct Player {
    std::string playFabId;
    std::string entityId;
    std::string ticket;
    std::string token;
};

class CatalogHarness {
public:
    // Per-player call limits are off unless a test sets them in `configure`.
    explicit CatalogHarness(const std::function<void(server::ServerOptions&)>& configure = {}) {
        options_.dbPath = (folder_.path() / "catalog.sqlite").string();
        options_.readLimit = {};
        options_.writeLimit = {};
        options_.nowMs = [this] { return clockMs_.load(); };
        if (configure) configure(options_);
        Restart();
    }

    // Stops the server and starts a new one over the same database file (on a new port).
    void Restart() {
        server_.reset();
        server_ = std::make_unique<server::CatalogServer>(options_);
        server_->Start();
    }

    void Advance(std::chrono::milliseconds by) { clockMs_ += by.count(); }
    server::CatalogServer& server() { return *server_; }
    std::string address() const { return server_->address(); }
    std::string dbPath() const { return options_.dbPath; }
    const TempDir& folder() const { return folder_; }

    Reply Raw(const std::string& method, const std::string& path, const std::string& body,
              const httplib::Headers& headers, const std::string& contentType = "application/json; charset=utf-8") {
        httplib::Client client(address());
        client.set_read_timeout(10, 0);
        httplib::Result result = method == "PUT"   ? client.Put(path.c_str(), headers, body, contentType.c_str())
                                 : method == "GET" ? client.Get(path.c_str(), headers)
                                                   : client.Post(path.c_str(), headers, body, contentType.c_str());
        Reply reply;
        if (!result) return reply;
        reply.status = result->status;
        reply.raw = result->body;
        reply.headers = result->headers;
        reply.body = nlohmann::json::parse(result->body, nullptr, false);
        if (reply.body.is_discarded()) reply.body = nullptr;
        return reply;
    }

    Reply Call(const std::string& path, const nlohmann::json& request, httplib::Headers headers = {}) {
        return Raw("POST", path, request.dump(), headers);
    }
    // A catalog call with the player's entity token.
    Reply Catalog(const Player& player, const std::string& name, const nlohmann::json& request) {
        return Call("/Catalog/" + name, request, {{"X-EntityToken", player.token}});
    }

    Player Login(const std::string& customId) {
        const Reply reply =
            Call("/Client/LoginWithCustomID", {{"TitleId", "local"}, {"CustomId", customId}, {"CreateAccount", true}});
        const auto& data = reply.body.at("data");
        return {data.at("PlayFabId"), data.at("EntityToken").at("Entity").at("Id"), data.at("SessionTicket"),
                data.at("EntityToken").at("EntityToken")};
    }

    // Upload, draft and publish as the game does; the new item's id.
    std::string Publish(const Player& player, const nlohmann::json& item, const std::string& text = "sheet") {
        const Reply urls = Catalog(player, "CreateUploadUrls", {{"Files", {{{"FileName", "csvbeat.txt"}}}}});
        const auto upload = urls.body.at("data").at("UploadUrls").at(0);
        const std::string url = upload.at("Url");
        const Reply put =
            Raw("PUT", url.substr(address().size()), text, {{"x-ms-blob-type", "blockblob"}}, "text/plain");
        if (put.status != 201) return "";
        nlohmann::json full = item;
        full["Contents"] = {{{"Id", upload.at("Id")}, {"Url", url.substr(0, url.find('?'))}}};
        const Reply draft = Catalog(player, "CreateDraftItem", {{"Item", full}, {"Publish", false}});
        const std::string id = draft.body.at("data").at("Item").at("Id");
        Catalog(player, "PublishDraftItem", {{"Id", id}});
        return id;
    }

private:
    TempDir folder_;
    std::atomic<int64_t> clockMs_{
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count()};
    server::ServerOptions options_;
    std::unique_ptr<server::CatalogServer> server_;
};

// A beat item as the game writes it.
inline nlohmann::json BeatItem(const std::string& title, const std::string& vid, double level,
                               const nlohmann::json& tags = nlohmann::json::array()) {
    return {{"Type", "ugc"},
            {"Title", {{"neutral", title}}},
            {"Description", {{"neutral", "desc"}}},
            {"ContentType", "Beat"},
            {"IsHidden", false},
            {"DisplayProperties", {{"vid", vid}, {"level", level}, {"sec", 60}, {"creator", "Rina"}}},
            {"DisplayVersion", "1"},
            {"Platforms", {"Android"}},
            {"Tags", tags}};
}

}  // namespace korvane::test
