#include "game/platform/YtDlp.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

extern char** environ;

namespace korvane {

namespace {

struct Output {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string spawnError;
};

// Runs the program with its standard output and error captured, killing it at the deadline.
Output RunCaptured(const std::vector<std::string>& args, double timeoutSeconds) {
    Output result;
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        result.spawnError = std::strerror(errno);
        return result;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        result.spawnError = std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        result.spawnError = std::strerror(spawned);
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    result.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);  // our own child, by its id
            break;
        }
        if (poll(fds, 2, (int)left.count()) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, (size_t)n);
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The tool's last "ERROR: ..." line, else its last line of output.
std::string LastErrorLine(const std::string& err) {
    std::string last, lastError;
    size_t start = 0;
    while (start < err.size()) {
        size_t end = err.find('\n', start);
        if (end == std::string::npos) end = err.size();
        const std::string line = err.substr(start, end - start);
        if (!line.empty()) last = line;
        if (line.rfind("ERROR:", 0) == 0) lastError = line;
        start = end + 1;
    }
    return lastError.empty() ? last : lastError;
}

bool IsHttp(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

std::vector<std::pair<std::string, std::string>> Headers(const nlohmann::json& format) {
    std::vector<std::pair<std::string, std::string>> headers;
    const auto found = format.find("http_headers");
    if (found == format.end() || !found->is_object()) return headers;
    for (const auto& [name, value] : found->items())
        if (value.is_string()) headers.emplace_back(name, value.get<std::string>());
    return headers;
}

bool Has(const nlohmann::json& format, const char* codec) {
    const auto found = format.find(codec);
    return found != format.end() && found->is_string() && *found != "none";
}

}  // namespace

std::vector<std::string> YtDlp::Arguments(const std::string& toolPath, const std::string& watchUrl) {
    return {toolPath, "-J", "--no-warnings", "--no-playlist", "--extractor-retries", "0", "-f", kFormat, "--", watchUrl};
}

YtDlp::Result YtDlp::Resolve(const std::string& toolPath, const std::string& watchUrl, double timeoutSeconds) {
    Result result;
    const Output run = RunCaptured(Arguments(toolPath, watchUrl), timeoutSeconds);
    if (!run.started) {
        result.error = "cannot run " + toolPath + ": " + run.spawnError;
    } else if (run.timedOut) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.1f", timeoutSeconds);
        result.error = toolPath + " gave no answer within " + limit + " s";
    } else if (run.exitCode != 0) {
        // "-J" prints "null" on failure: the exit code decides.
        const std::string line = LastErrorLine(run.err);
        result.error = toolPath + " failed (exit " + std::to_string(run.exitCode) + ")" + (line.empty() ? "" : ": " + line);
    } else {
        return ParseStreams(run.out);
    }
    return result;
}

YtDlp::Result YtDlp::ParseStreams(const std::string& json) {
    Result result;
    const auto info = nlohmann::json::parse(json, nullptr, false);
    if (!info.is_object()) {
        result.error = "yt-dlp printed no video description";
        return result;
    }
    auto url = [](const nlohmann::json& format) {
        const auto found = format.find("url");
        return found != format.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const auto requested = info.find("requested_formats");
    if (requested != info.end() && requested->is_array() && requested->size() >= 2) {
        for (const auto& format : *requested) {
            if (!format.is_object()) continue;
            if (Has(format, "vcodec") && result.sources.pictureUrl.empty()) {
                result.sources.pictureUrl = url(format);
                result.sources.httpHeaders = Headers(format);
            } else if (Has(format, "acodec") && result.sources.soundUrl.empty()) {
                result.sources.soundUrl = url(format);
            }
        }
    } else {
        result.sources.pictureUrl = url(info);
        result.sources.httpHeaders = Headers(info);
    }
    if (!IsHttp(result.sources.pictureUrl) || (!result.sources.soundUrl.empty() && !IsHttp(result.sources.soundUrl))) {
        result.error = "yt-dlp gave no http(s) stream address";
        result.sources = {};
        return result;
    }
    result.sources.origin = kOrigin;
    result.ok = true;
    return result;
}

}  // namespace korvane
