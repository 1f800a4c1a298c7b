#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/LocalCatalogServer.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {

// The built korvane-server, started the way the game starts it (LocalCatalogServer) with its
// database in the test's data folder; frames of `app` run while it starts.
class CatalogTestServer {
public:
    static std::string Executable() { return std::string(KORVANE_BUILD_DIR) + "/app/korvane-server"; }

    CatalogTestServer(HeadlessApp& app, std::vector<std::string> extraArguments = {}) : app_(app) {
        options_.executable = Executable();
        options_.database = app.dataDir().str() + "/catalog.sqlite";
        options_.extraArguments = std::move(extraArguments);
    }

    // Starts it (again) on the same database; true once it announced its address.
    bool Start() {
        server_ = std::make_shared<LocalCatalogServer>(options_);
        bool answered = false;
        server_->WhenReady([&](const std::string&, const std::string&) { answered = true; });
        app_.RunUntilWithPauses([&] { return answered; }, 2000, std::chrono::milliseconds(5));
        return server_->state() == LocalCatalogServer::State::Ready;
    }
    void Stop() {
        if (!server_) return;
        server_->Stop();
        app_.RunUntilWithPauses([&] { return !server_->process().running(); }, 500, std::chrono::milliseconds(5));
    }

    std::string baseUrl() const { return server_ ? server_->baseUrl() : ""; }
    const std::shared_ptr<LocalCatalogServer>& server() const { return server_; }
    const std::string& database() const { return options_.database; }

private:
    HeadlessApp& app_;
    LocalCatalogServer::Options options_;
    std::shared_ptr<LocalCatalogServer> server_;
};

}  // namespace korvane::test
