// The local catalog server's start, announcement, failures and stop, with small stand-in programs
// (shell scripts) in place of korvane-server; the real server is started in tests/game/community.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>

#include "engine/core/DataFile.h"
#include "game/platform/LocalCatalogServer.h"
#include "game/platform/PlayFabClient.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {
namespace {

class LocalCatalogServerTest : public ::testing::Test {
protected:
    // An executable script in the data folder.
    std::string Program(const std::string& name, const std::string& body) {
        const std::string path = app.dataDir().str() + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    LocalCatalogServer::Options With(const std::string& executable, double announceSeconds = 10) {
        LocalCatalogServer::Options options;
        options.executable = executable;
        options.database = app.dataDir().str() + "/catalog.sqlite";
        options.announceTimeoutSeconds = announceSeconds;
        return options;
    }
    // Waits for the server's answer to one WhenReady.
    std::pair<std::string, std::string> Ready(LocalCatalogServer& server, int frames = 1500) {
        std::optional<std::pair<std::string, std::string>> answer;
        server.WhenReady([&](const std::string& url, const std::string& failure) { answer.emplace(url, failure); });
        EXPECT_TRUE(app.RunUntilWithPauses([&] { return answer.has_value(); }, frames, std::chrono::milliseconds(10)));
        return answer.value_or(std::pair<std::string, std::string>{"", "no answer"});
    }

    HeadlessApp app;
};

TEST(LocalCatalogServerAnnouncementTest, OnlyACompleteAnnouncementLineGivesTheAddress) {
    const std::pair<std::string, std::string> cases[] = {
        {"listening on http://127.0.0.1:5123\n", "http://127.0.0.1:5123"},
        {"opening db\nlistening on http://127.0.0.1:80/\r\n", "http://127.0.0.1:80"},
        {"listening on http://127.0.0.1:5123", ""},  // the line is still being written
        {"listening on ftp://x\n", ""},
        {"ready\n", ""},
    };
    for (const auto& [output, address] : cases) EXPECT_EQ(LocalCatalogServer::AnnouncedAddress(output), address) << output;
}

TEST_F(LocalCatalogServerTest, StartsWithTheDatabaseInTheDataFolderUsesTheAnnouncedAddressAndStops) {
    const std::string args = app.dataDir().str() + "/args";
    LocalCatalogServer server(With(Program(
        "server", "echo \"$@\" > '" + args + "'\necho 'listening on http://127.0.0.1:4567'\nexec cat > /dev/null")));
    const auto [url, failure] = Ready(server);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(url, "http://127.0.0.1:4567");
    EXPECT_EQ(server.state(), LocalCatalogServer::State::Ready);
    EXPECT_TRUE(server.process().running());
    EXPECT_EQ(engine::DataFile::ReadAll(args).value_or(""), "--port 0 --db " + app.dataDir().str() +
                                                        "/catalog.sqlite --title-id local --watch-stdin\n");

    // A second caller gets the address at once.
    std::string again;
    server.WhenReady([&](const std::string& u, const std::string&) { again = u; });
    EXPECT_EQ(again, url);

    server.Stop();
    EXPECT_EQ(server.state(), LocalCatalogServer::State::Stopped);
    ASSERT_TRUE(app.RunUntilWithPauses([&] { return !server.process().running(); }, 300, std::chrono::milliseconds(10)));
}

TEST_F(LocalCatalogServerTest, AServerThatEndsEarlySaysWhyAndTheNextCallStartsItAgain) {
    const std::string marker = app.dataDir().str() + "/started";
    LocalCatalogServer server(With(Program("server", "echo x >> '" + marker + "'\necho 'database is locked' >&2\nexit 3")));
    const auto [url, failure] = Ready(server);
    EXPECT_EQ(url, "");
    EXPECT_NE(failure.find("exit code 3"), std::string::npos) << failure;
    EXPECT_NE(failure.find("database is locked"), std::string::npos) << failure;
    Ready(server);
    EXPECT_EQ(engine::DataFile::ReadAll(marker).value_or(""), "x\nx\n");

    LocalCatalogServer missing(With(app.dataDir().str() + "/no-such-server"));
    EXPECT_NE(Ready(missing).second.find("cannot start"), std::string::npos);
}

TEST_F(LocalCatalogServerTest, NoAnnouncementWithinTenSecondsFailsTheCallsSayingWhy) {
    auto server = std::make_shared<LocalCatalogServer>(With(Program("server", "exec sleep 60")));
    EXPECT_EQ(server->options().announceTimeoutSeconds, 10);
    PlayFabClient::Options options;
    options.titleId = "local";
    options.localServer = server;
    PlayFabClient client(options);

    std::optional<PlayFabError> error;
    const auto start = std::chrono::steady_clock::now();
    client.GetItem("x", nullptr, [&](const PlayFabError& e) { error = e; });
    ASSERT_TRUE(app.RunUntilWithPauses([&] { return error.has_value(); }, 3000, std::chrono::milliseconds(10)));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 9.5);
    EXPECT_LT(waited, 20);
    EXPECT_NE(error->GenerateErrorReport().find("announced no address within 10 s"), std::string::npos)
        << error->GenerateErrorReport();
    EXPECT_EQ(server->state(), LocalCatalogServer::State::Failed);
    // The silent program is not left behind.
    ASSERT_TRUE(app.RunUntilWithPauses([&] { return !server->process().running(); }, 300, std::chrono::milliseconds(10)));
}

}  // namespace
}  // namespace korvane::test
