// The built korvane-server as the game runs it: announcement, stdin watch, exit codes, restarts.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProcessAlive.h"
#include "tests/support/TempDir.h"

namespace {

using korvane::test::TempDir;

// korvane-server started with pipes on stdin and stdout (stderr is appended to a file).
class ServerProcess {
public:
    // The child reads its stdin from one pipe and writes its stdout to the other, while the parent
    // keeps the opposite ends. Stderr is opened for appending, so several runs can share one log.
    explicit ServerProcess(const std::vector<std::string>& arguments, const std::string& errFile) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            if (FILE* err = std::fopen(errFile.c_str(), "a")) dup2(fileno(err), STDERR_FILENO);
            // The child has to drop its copy of the write end. If it kept it, its stdin would
            // never reach end of file and closing the parent's end would go unnoticed.
            close(in[1]);
            close(out[0]);
            const std::string program = std::string(KORVANE_BUILD_DIR) + "/app/korvane-server";
            // The casts only satisfy execv's signature. The array borrows the strings' memory,
            // which stays valid until the program is replaced.
            std::vector<char*> argv = {const_cast<char*>(program.c_str())};
            for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // This is reached only when execv failed. _exit leaves without running the test
            // runner's exit handlers or flushing its copied buffers a second time.
            _exit(127);
        }
        // Closing the child's ends here lets a read from stdout report end of file once the server
        // is gone, so ReadLine need not wait out its timeout.
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }

    // A server that WaitForExit has not collected is killed and then reaped, so a failed assertion
    // leaves no process behind. After it was collected the pid may belong to another process and
    // must not be signalled.
    ~ServerProcess() {
        CloseStdin();
        if (stdout_ >= 0) close(stdout_);
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The first line on stdout, or "" when none comes within `timeout`.
    std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            // Polling in slices of 50 ms keeps the deadline in force even when the server prints
            // nothing.
            pollfd fd{stdout_, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0) continue;
            char c;
            // End of file ends the wait early, and an unfinished line is dropped. Reading one byte
            // at a time leaves whatever follows the newline in the pipe.
            if (read(stdout_, &c, 1) != 1) break;
            line += c;
            if (c == '\n') return line;
        }
        return "";
    }

    // The descriptor is reset so that the destructor can call this again without closing an
    // unrelated one.
    void CloseStdin() {
        if (stdin_ >= 0) close(stdin_);
        stdin_ = -1;
    }

    // The exit code, or -1 when it has not exited within `timeout` (or did not exit normally).
    int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // A successful wait also reaps the process, so the exit code can be had only once; a
            // later call would run into its timeout and return -1.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    bool exited_ = false;
};

// Port 0 lets the system pick a free port, which is then known only from the announcement. The
// same folder gives the same database, which the restart relies on.
std::vector<std::string> GameArguments(const TempDir& dir) {
    return {"--port", "0", "--db", (dir.path() / "catalog.sqlite").string(), "--title-id", "local", "--watch-stdin"};
}

// Anything but the exact announcement gives 0, including an empty line from a timeout. A line that
// ends in ":49152" and a newline gives 49152. The limit of five digits keeps stoi from
// overflowing.
int AnnouncedPort(const std::string& line) {
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0 || line.back() != '\n') return 0;
    const std::string digits = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
}

// No answer gives a null value and an unreadable body a discarded one; neither throws.
nlohmann::json Login(int port, const std::string& customId) {
    httplib::Client client("127.0.0.1", port);
    const auto result =
        client.Post("/Client/LoginWithCustomID",
                    nlohmann::json{{"TitleId", "local"}, {"CustomId", customId}, {"CreateAccount", true}}.dump(),
                    "application/json");
    return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
}

TEST(ServerCommand, AnnouncesAFreePortServesAndExitsWhenStdinCloses) {
    TempDir dir;
    const std::string errFile = (dir.path() / "err.txt").string();
    int firstPort = 0;
    std::string playFabId;
    {
        ServerProcess server(GameArguments(dir), errFile);
        const std::string line = server.ReadLine();
        firstPort = AnnouncedPort(line);
        ASSERT_GT(firstPort, 0) << "announcement: '" << line << "'";
        const auto login = Login(firstPort, "install-1");
        ASSERT_TRUE(login["data"]["NewlyCreated"].get<bool>()) << login.dump();
        playFabId = login["data"]["PlayFabId"];
        // GET /config serves the shipped remote configuration by default.
        httplib::Client client("127.0.0.1", firstPort);
        const auto config = client.Get("/config");
        ASSERT_TRUE(config);
        std::ifstream shipped(std::string(KORVANE_SOURCE_ASSETS_DIR) + "/remote-config.json");
        EXPECT_EQ(nlohmann::json::parse(config->body), nlohmann::json::parse(shipped));
        // The mask leaves just the permission bits, so the database must be readable and writable
        // by its owner and closed to everyone else.
        EXPECT_EQ(std::filesystem::status(dir.path() / "catalog.sqlite").permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        // Closing the pipe is the only signal the server gets here, and it has to end by itself
        // with code 0.
        server.CloseStdin();
        EXPECT_EQ(server.WaitForExit(), 0);
        EXPECT_FALSE(korvane::test::ProcessAlive(server.pid()));
    }
    // The same database after a restart: the account is there, on whatever port the new run got.
    ServerProcess again(GameArguments(dir), errFile);
    const int port = AnnouncedPort(again.ReadLine());
    ASSERT_GT(port, 0);
    const auto login = Login(port, "install-1");
    EXPECT_FALSE(login["data"]["NewlyCreated"].get<bool>());
    EXPECT_EQ(login["data"]["PlayFabId"], playFabId);
    // Stdin is still open this time, so it is SIGTERM that ends the server, again with code 0.
    kill(again.pid(), SIGTERM);
    EXPECT_EQ(again.WaitForExit(), 0);

    // Nothing the server wrote names a credential.
    std::ifstream err(errFile);
    // The log is read after both runs have exited, so it holds everything they wrote.
    const std::string logged((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    for (const std::string& secret : {std::string("install-1"), login["data"]["SessionTicket"].get<std::string>(),
                                      login["data"]["EntityToken"]["EntityToken"].get<std::string>()}) {
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    }
}

TEST(ServerCommand, BadStartsExitWithAReason) {
    TempDir dir;
    const std::string errFile = (dir.path() / "err.txt").string();
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    // Port 70000 is above 65535, the highest there is. None of these starts may get as far as an
    // announcement.
    const Case cases[] = {
        {{"--db", dir.str()}, 1},  // a folder is no database
        {{"--db", (dir.path() / "catalog.sqlite").string(), "--title-data", "novalue"}, 2},
        {{"--port", "70000"}, 105},  // CLI11's code for a value out of range
    };
    for (const Case& c : cases) {
        ServerProcess server(c.arguments, errFile);
        // The empty line normally comes as soon as the server exits and its stdout closes; the
        // three seconds are only the upper bound.
        EXPECT_EQ(server.ReadLine(std::chrono::milliseconds(3000)), "");
        EXPECT_EQ(server.WaitForExit(), c.exitCode) << c.arguments[1];
    }
}

}  // namespace
