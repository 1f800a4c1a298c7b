// The local catalog server's start, announcement, failures and stop, with small stand-in programs
// (shell scripts) in place of korvane-server; the real server is started in tests/game/community.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/DataFile.h"
#include "game/platform/LocalCatalogServer.h"
#include "game/platform/PlayFabClient.h"
#include "tests/support/CatalogTestServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ProcessAlive.h"
#include "tests/support/ScopedBuildSetting.h"

namespace korvane::test {
namespace {

// Gives each test a headless app whose data folder holds the scripts and the database path. The
// server's answers are waited for by running the app's frames, so a plain sleep in a test would
// not do instead.
class LocalCatalogServerTest : public ::testing::Test {
protected:
    // An executable script in the data folder.
    std::string Program(const std::string& name, const std::string& body) {
        const std::string path = app.dataDir().str() + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before it can be run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    // The default of 10 seconds is the limit that the test of the silent program measures, so the
    // two have to change together.
    LocalCatalogServer::Options With(const std::string& executable, double announceSeconds = 10) {
        LocalCatalogServer::Options options;
        options.executable = executable;
        options.database = app.dataDir().str() + "/catalog.sqlite";
        options.announceTimeoutSeconds = announceSeconds;
        return options;
    }
    // Waits for the server's answer to one WhenReady.
    std::pair<std::string, std::string> Ready(LocalCatalogServer& server, int frames = 1500) {
        // The answer is a pair of address and failure text, one of which is empty. The pauses
        // alone make 1500 times 10 ms, or 15 seconds, which outlasts the 10 second announcement
        // limit, so a silent server is reported by its own failure and not as "no answer".
        std::optional<std::pair<std::string, std::string>> answer;
        server.WhenReady([&](const std::string& url, const std::string& failure) { answer.emplace(url, failure); });
        EXPECT_TRUE(app.RunUntilWithPauses([&] { return answer.has_value(); }, frames, std::chrono::milliseconds(10)));
        return answer.value_or(std::pair<std::string, std::string>{"", "no answer"});
    }

    HeadlessApp app;
};

TEST(LocalCatalogServerAnnouncementTest, OnlyACompleteAnnouncementLineGivesTheAddress) {
    // Lines before the announcement are skipped, and a carriage return and a closing slash are cut
    // off. Without the newline nothing is returned, since 5123 could still be the beginning of a
    // longer port.
    const std::pair<std::string, std::string> cases[] = {
        {"listening on http://127.0.0.1:5123\n", "http://127.0.0.1:5123"},
        {"opening db\nlistening on http://127.0.0.1:80/\r\n", "http://127.0.0.1:80"},
        {"listening on http://127.0.0.1:5123", ""},  // the line is still being written
        {"listening on ftp://x\n", ""},
        {"ready\n", ""},
    };
    for (const auto& [output, address] : cases)
        EXPECT_EQ(LocalCatalogServer::AnnouncedAddress(output), address) << output;
}

TEST_F(LocalCatalogServerTest, StartsWithTheDatabaseInTheDataFolderUsesTheAnnouncedAddressAndStops) {
    const std::string args = app.dataDir().str() + "/args";
    // The script writes down its arguments before it announces itself, so that file is complete
    // once Ready returns. The exec replaces the shell with cat, which stays alive until its input
    // ends and leaves a single process to stop.
    LocalCatalogServer server(With(Program(
        "server", "echo \"$@\" > '" + args + "'\necho 'listening on http://127.0.0.1:4567'\nexec cat > /dev/null")));
    const auto [url, failure] = Ready(server);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(url, "http://127.0.0.1:4567");
    EXPECT_EQ(server.state(), LocalCatalogServer::State::Ready);
    EXPECT_TRUE(server.process().running());
    // Port 0 lets the system pick a free port, which is why the address has to be read from the
    // announcement.
    EXPECT_EQ(engine::DataFile::ReadAll(args).value_or(""),
              "--port 0 --db " + app.dataDir().str() + "/catalog.sqlite --title-id local --watch-stdin\n");

    // A second caller gets the address at once.
    std::string again;
    server.WhenReady([&](const std::string& u, const std::string&) { again = u; });
    EXPECT_EQ(again, url);

    server.Stop();
    // The state changes at once, while the process may need a little longer to end, so its exit is
    // waited for separately.
    EXPECT_EQ(server.state(), LocalCatalogServer::State::Stopped);
    ASSERT_TRUE(
        app.RunUntilWithPauses([&] { return !server.process().running(); }, 300, std::chrono::milliseconds(10)));
}

TEST_F(LocalCatalogServerTest, AServerThatEndsEarlySaysWhyAndTheNextCallStartsItAgain) {
    const std::string marker = app.dataDir().str() + "/started";
    // Each start adds one x to the marker file, which makes the starts countable. The exit code
    // and the error output both have to reach the failure text.
    LocalCatalogServer server(
        With(Program("server", "echo x >> '" + marker + "'\necho 'database is locked' >&2\nexit 3")));
    const auto [url, failure] = Ready(server);
    EXPECT_EQ(url, "");
    EXPECT_NE(failure.find("exit code 3"), std::string::npos) << failure;
    EXPECT_NE(failure.find("database is locked"), std::string::npos) << failure;
    // A failure is not final: this second call runs the program again, hence the two lines in the
    // marker.
    Ready(server);
    EXPECT_EQ(engine::DataFile::ReadAll(marker).value_or(""), "x\nx\n");

    LocalCatalogServer missing(With(app.dataDir().str() + "/no-such-server"));
    EXPECT_NE(Ready(missing).second.find("cannot start"), std::string::npos);
}

TEST_F(LocalCatalogServerTest, NoAnnouncementWithinTenSecondsFailsTheCallsSayingWhy) {
    // The exec makes the sleeper itself the process the server holds, so ending it leaves no child
    // of a shell behind.
    auto server = std::make_shared<LocalCatalogServer>(With(Program("server", "exec sleep 60")));
    EXPECT_EQ(server->options().announceTimeoutSeconds, 10);
    PlayFabClient::Options options;
    options.titleId = "local";
    // The client gets no address of its own, so it depends on this server, whose failure must come
    // back as the error of the call.
    options.localServer = server;
    PlayFabClient client(options);

    std::optional<PlayFabError> error;
    const auto start = std::chrono::steady_clock::now();
    client.GetItem("x", nullptr, [&](const PlayFabError& e) { error = e; });
    // The pauses allow 30 seconds, more than the upper bound checked below, so a late answer fails
    // on its time and not for want of one.
    ASSERT_TRUE(app.RunUntilWithPauses([&] { return error.has_value(); }, 3000, std::chrono::milliseconds(10)));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 9.5);
    EXPECT_LT(waited, 20);
    EXPECT_NE(error->GenerateErrorReport().find("announced no address within 10 s"), std::string::npos)
        << error->GenerateErrorReport();
    EXPECT_EQ(server->state(), LocalCatalogServer::State::Failed);
    // The silent program is not left behind.
    ASSERT_TRUE(
        app.RunUntilWithPauses([&] { return !server->process().running(); }, 300, std::chrono::milliseconds(10)));
}

// Polls by pid, because the watched server may be no child of this process and could then not be
// waited for with waitpid. The process is looked at before the clock, so one that is already gone
// gives true whatever the limit.
bool GoneWithin(pid_t pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (ProcessAlive(pid)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The game's own way: no title in the settings, so the first call starts the built korvane-server
// on a free port with its database in the data folder; the server goes with Stop.
TEST_F(LocalCatalogServerTest, WithoutATitleTheGameRunsTheRealServerInTheDataFolder) {
    LocalCatalogServer::Options options;
    options.executable = CatalogTestServer::Executable();
    options.database = LocalCatalogServer::DefaultOptions().database;
    EXPECT_EQ(options.database, app.dataDir().str() + "/catalog.sqlite");
    // The shared server and the title setting have to be in place before the client is built, as
    // its options show the title local right after construction.
    LocalCatalogServer::SetShared(std::make_shared<LocalCatalogServer>(options));
    ScopedBuildSetting noTitle("playFabTitleId", "");
    PlayFabClient client;
    EXPECT_EQ(client.options().titleId, "local");

    std::optional<playfab::LoginResult> login;
    client.LoginWithCustomID(
        {"install-1", true, {}}, [&](const playfab::LoginResult& r) { login = r; },
        [](const PlayFabError& e) { ADD_FAILURE() << e.GenerateErrorReport(); });
    ASSERT_TRUE(app.RunUntilWithPauses([&] { return login.has_value(); }, 2000, std::chrono::milliseconds(5)));
    // The database in the fresh data folder knows no accounts, so this login has to create one.
    EXPECT_TRUE(login->NewlyCreated);
    EXPECT_TRUE(std::filesystem::exists(options.database));
    const std::shared_ptr<LocalCatalogServer> server = LocalCatalogServer::Shared();
    EXPECT_EQ(server->baseUrl().rfind("http://127.0.0.1:", 0), 0u) << server->baseUrl();
    // The pid is read while the server still runs, for the check after Stop.
    const pid_t pid = server->process().pid();
    // Taking the server out of the shared slot keeps it from reaching later tests; the local
    // pointer keeps the object alive for Stop.
    LocalCatalogServer::SetShared(nullptr);
    server->Stop();
    EXPECT_TRUE(GoneWithin(pid, 5));
}

// A game killed outright cannot stop its server: the server sees the end of its input and goes.
TEST(LocalCatalogServerKillTest, TheServerOutlivesNoGameThatWasKilled) {
    TempDir dir;
    // Carries the server's pid from the forked game to the test.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t game = fork();
    // The child plays the game and leaves by _exit or SIGKILL, so it never runs on into the rest
    // of the test.
    if (game == 0) {
        engine::ChildProcess server;
        engine::ChildProcess::Options options;
        options.arguments = {CatalogTestServer::Executable(), "--port",       "0", "--db",
                             dir.str() + "/catalog.sqlite",   "--watch-stdin"};
        // The game holds the write end of this pipe. The kernel closes it when the game dies, and
        // that end of input is what --watch-stdin reacts to.
        options.inputPipe = true;
        if (!server.Start(options)) _exit(2);
        // Waits up to 1000 times 10 ms, about 10 seconds, for the announcement, so that the server
        // is up before the game is killed.
        for (int i = 0; i < 1000 && LocalCatalogServer::AnnouncedAddress(server.output()).empty(); ++i) {
            server.Poll();
            usleep(10000);
        }
        const pid_t pid = server.pid();
        (void)!write(report[1], &pid, sizeof pid);
        kill(getpid(), SIGKILL);  // no clean-up of any kind
    }
    // Without this close the read below would block for ever if the child ended before reporting,
    // since the test itself would still hold a write end.
    close(report[1]);
    pid_t server = -1;
    ASSERT_EQ(read(report[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
    close(report[0]);
    int status = 0;
    waitpid(game, &status, 0);
    // Tells the intended kill from the _exit(2) of a server that did not start.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(GoneWithin(server, 5));
}

}  // namespace
}  // namespace korvane::test
