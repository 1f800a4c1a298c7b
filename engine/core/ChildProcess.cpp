#include "engine/core/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

namespace {

// Time a child has to end after SIGTERM before it gets SIGKILL.
constexpr std::chrono::milliseconds kTermGrace{500};
// A larger stdout pipe lets a chatty child (yt-dlp's description of a video is about a megabyte)
// write on between two frames; 1 MiB is what an unprivileged process may ask for by default.
constexpr int kOutputPipeBytes = 1 << 20;
constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";
// Reads of 16 KiB per pipe and poll: 2 MiB, twice what the enlarged pipe holds.
constexpr int kReadsPerPoll = 128;

bool KeptVariable(std::string_view name) {
    if (name == "PATH" || name == "HOME" || name == "LANG" || name.starts_with("LC_")) return true;
    for (std::string_view proxy :
         {"http_proxy", "https_proxy", "no_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY", "ALL_PROXY"})
        if (name == proxy) return true;
    return false;
}

std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

void SetVariable(std::vector<std::string>& environment, const std::string& name, const std::string& value) {
    for (std::string& entry : environment)
        if (NameOf(entry) == name) {
            entry = name + "=" + value;
            return;
        }
    environment.push_back(name + "=" + value);
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's path: as given when it holds a slash, else the first executable of that name in
// `searchPath`. Looked up before the fork, where the child could not allocate safely.
std::string FindProgram(const std::string& program, std::string_view searchPath, int& error) {
    error = 0;
    if (program.find('/') != std::string::npos) return program;
    error = ENOENT;
    size_t start = 0;
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) end = searchPath.size();
        const std::string_view folder = searchPath.substr(start, end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + program;
        if (IsExecutableFile(candidate)) {
            error = 0;
            return candidate;
        }
        if (access(candidate.c_str(), F_OK) == 0) error = EACCES;
        start = end + 1;
    }
    return "";
}

// Keeps a pipe end off the standard descriptors, which the child's own are about to replace (a game
// started with stdin closed gets its pipes there).
int AboveStandardFds(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

bool MakePipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    fds[0] = AboveStandardFds(fds[0]);
    fds[1] = AboveStandardFds(fds[1]);
    return fds[0] >= 0 && fds[1] >= 0;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// In the child between fork and exec: only async-signal-safe calls. Reports a failure as its errno
// on `errorFd` (close-on-exec, so a successful exec closes it unwritten).
[[noreturn]] void BecomeChild(const char* path, char* const argv[], char* const envp[], const char* folder, int inFd,
                              int outFd, int errFd, int errorFd, pid_t parent, bool tiedToParent) {
    auto fail = [&errorFd]() {
        const int code = errno;
        (void)!write(errorFd, &code, sizeof code);
        _exit(127);
    };
    setpgid(0, 0);  // a group of its own: killing it stops what it started too
    if (tiedToParent) {
        // Dies with the game even when the game cannot clean up (a crash, a kill).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaction(s, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (outFd >= 0 && (dup2(outFd, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0)) fail();
    if (errorFd != 3) {
        if (dup2(errorFd, 3) < 0) fail();
        errorFd = 3;
    }
    fcntl(errorFd, F_SETFD, FD_CLOEXEC);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0) fail();
    if (inFd >= 0 ? dup2(inFd, STDIN_FILENO) < 0 : (null != STDIN_FILENO && dup2(null, STDIN_FILENO) < 0)) fail();
    if (outFd < 0 && (dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0)) fail();
    // Nothing else of the game's reaches the child: not its files, sockets or locks.
    if (close_range(4, UINT_MAX, 0) != 0)
        for (int fd = 4; fd < 65536; ++fd) close(fd);
    if (chdir(folder) != 0) fail();
    execve(path, argv, envp);
    fail();
    _exit(127);  // fail() does not return; the compiler cannot tell
}

}  // namespace

const char* ChildProcess::StateName(State state) {
    switch (state) {
        case State::NotStarted: return "not started";
        case State::Running: return "running";
        case State::Finished: return "finished";
        case State::Failed: return "failed";
        case State::TimedOut: return "timed out";
        case State::Killed: return "killed";
        case State::Total: break;
    }
    return "?";
}

std::vector<std::string> ChildProcess::CleanEnvironment() {
    std::vector<std::string> environment;
    bool hasPath = false;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        if (text.find('=') == std::string_view::npos || !KeptVariable(NameOf(text))) continue;
        hasPath = hasPath || NameOf(text) == "PATH";
        environment.emplace_back(text);
    }
    if (!hasPath) environment.push_back(std::string("PATH=") + kDefaultPath);
    return environment;
}

ChildProcess::~ChildProcess() {
    if (running()) {
        if (!options_.keepOnExit) Kill();
        // Not gone yet: PollAll reaps it (and kills it hard after its grace).
        if (running()) dying_.push_back({pid_, hardKillAt_, options_.keepOnExit});
    }
    ClosePipes();
    Unregister();
}

bool ChildProcess::Start(Options options) {
    if (running()) {
        Kill();
        if (running()) dying_.push_back({pid_, hardKillAt_, options_.keepOnExit});
        ClosePipes();
        Unregister();
    }
    options_ = std::move(options);
    state_ = State::Failed;
    endState_ = State::Finished;
    pid_ = -1;
    exitCode_ = -1;
    signal_ = 0;
    killing_ = false;
    output_.clear();
    outputTruncated_ = false;
    errorOutput_.clear();
    error_.clear();
    if (options_.arguments.empty() || options_.arguments[0].empty()) {
        error_ = "no program to run";
        return false;
    }

    std::vector<std::string> environment = CleanEnvironment();
    for (const auto& [name, value] : options_.environment) SetVariable(environment, name, value);
    std::string searchPath = kDefaultPath;
    for (const std::string& entry : environment)
        if (NameOf(entry) == "PATH") searchPath = entry.substr(5);
    int findError = 0;
    const std::string path = FindProgram(options_.arguments[0], searchPath, findError);
    if (findError != 0) {
        error_ = std::strerror(findError);
        return false;
    }
    std::vector<char*> argv, envp;
    for (std::string& a : options_.arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, report[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* fds : {in, out, err, report}) {
            CloseFd(fds[0]);
            CloseFd(fds[1]);
        }
    };
    // A child kept on exit writes nowhere: what it starts may outlive the game and its pipes.
    const bool captured = !options_.keepOnExit;
    if ((captured && (!MakePipe(out) || !MakePipe(err))) || (captured && options_.inputPipe && !MakePipe(in)) ||
        !MakePipe(report)) {
        error_ = std::string("cannot make pipes: ") + std::strerror(errno);
        closeAll();
        return false;
    }
    if (captured) (void)fcntl(out[0], F_SETPIPE_SZ, kOutputPipeBytes);  // a hint; the default size works too
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        error_ = std::string("cannot fork: ") + std::strerror(errno);
        closeAll();
        return false;
    }
    if (child == 0)
        BecomeChild(path.c_str(), argv.data(), envp.data(), options_.workingFolder.c_str(), in[0], out[1], err[1],
                    report[1], parent, !options_.keepOnExit);
    // Both sides set the group, so a kill right after the fork reaches it whichever runs first.
    setpgid(child, child);
    CloseFd(in[0]);
    CloseFd(out[1]);
    CloseFd(err[1]);
    CloseFd(report[1]);
    // Returns at once: the report pipe closes at the exec, or brings the reason it failed.
    int childErrno = 0;
    ssize_t got;
    do got = read(report[0], &childErrno, sizeof childErrno);
    while (got < 0 && errno == EINTR);
    CloseFd(report[0]);
    if (got == static_cast<ssize_t>(sizeof childErrno)) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        error_ = std::strerror(childErrno);
        closeAll();
        return false;
    }
    pid_ = child;
    inFd_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    for (int fd : {outFd_, errFd_})
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    state_ = State::Running;
    if (options_.timeoutSeconds > 0)
        deadline_ = Clock::now() +
                    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.timeoutSeconds));
    Register();
    return true;
}

void ChildProcess::ReadPipes() {
    char buffer[16384];
    auto drain = [&](int& fd, bool isOutput) {
        // A bounded share per poll: a child that writes as fast as it is read must not hold the frame.
        for (int reads = 0; fd >= 0 && reads < kReadsPerPoll; ++reads) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                if (isOutput) {
                    const size_t room =
                        options_.outputLimit > output_.size() ? options_.outputLimit - output_.size() : 0;
                    output_.append(buffer, std::min(room, static_cast<size_t>(n)));
                    outputTruncated_ = outputTruncated_ || static_cast<size_t>(n) > room;
                } else {
                    errorOutput_.append(buffer, static_cast<size_t>(n));
                    // The last lines say why it failed: the oldest bytes go first.
                    if (errorOutput_.size() > 2 * options_.errorLimit)
                        errorOutput_.erase(0, errorOutput_.size() - options_.errorLimit);
                }
            } else if (n == 0) {
                CloseFd(fd);
            } else if (errno != EINTR) {
                if (errno != EAGAIN) CloseFd(fd);
                return;
            }
        }
    };
    drain(outFd_, true);
    drain(errFd_, false);
}

void ChildProcess::ClosePipes() {
    CloseFd(inFd_);
    CloseFd(outFd_);
    CloseFd(errFd_);
}

void ChildProcess::Poll() {
    if (!running()) return;
    ReadPipes();
    if (killing_) {
        if (Clock::now() >= hardKillAt_) {
            kill(-pid_, SIGKILL);
            Reap(true);
        } else {
            Reap(false);
        }
        return;
    }
    if (Reap(false)) return;
    if (options_.timeoutSeconds > 0 && !options_.keepOnExit && Clock::now() >= deadline_) {
        endState_ = State::TimedOut;
        Kill();
    }
}

void ChildProcess::Kill() {
    if (!running() || options_.keepOnExit) return;
    if (!killing_) {
        killing_ = true;
        if (endState_ == State::Finished) endState_ = State::Killed;
        hardKillAt_ = Clock::now() + kTermGrace;
        CloseFd(inFd_);        // the end of its input, for a child that watches it
        kill(-pid_, SIGTERM);  // our own child's group, by its id
    }
    Reap(false);
}

bool ChildProcess::Reap(bool block) {
    siginfo_t info{};
    // Seen without reaping: while the ended leader is a zombie its id still names the group, so
    // what is left of the group can be killed without reaching an unrelated process.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG)) != 0) {
        if (errno == EINTR) return false;
        if (errno == ECHILD) {  // reaped by someone else (a SIGCHLD handler set to ignore)
            ClosePipes();
            state_ = killing_ ? endState_ : State::Finished;
            Unregister();
            return true;
        }
        return false;
    }
    if (info.si_pid == 0) return false;  // still running
    if (killing_) kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    ReadPipes();
    ClosePipes();
    Settle(status);
    Unregister();
    return true;
}

void ChildProcess::Settle(int status) {
    if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
    if (errorOutput_.size() > options_.errorLimit) errorOutput_.erase(0, errorOutput_.size() - options_.errorLimit);
    // A child that we asked to go counts as killed even when it exited cleanly on SIGTERM.
    state_ = killing_ ? endState_ : State::Finished;
}

void ChildProcess::Register() { live_.push_back(this); }

void ChildProcess::Unregister() { std::erase(live_, this); }

bool ChildProcess::ReapDying(Dying& dying, bool block) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(dying.pid), &info, WEXITED | WNOWAIT | WNOHANG) != 0) return errno == ECHILD;
    if (info.si_pid == 0) {
        if (dying.keepOnExit || (!block && Clock::now() < dying.hardKillAt)) return false;
        kill(-dying.pid, SIGKILL);
    } else if (!dying.keepOnExit) {
        kill(-dying.pid, SIGKILL);  // what is left of its group
    }
    while (waitpid(dying.pid, nullptr, 0) < 0 && errno == EINTR) {}
    return true;
}

void ChildProcess::PollAll() {
    const std::vector<ChildProcess*> live = live_;  // a poll that reaps its child leaves the list
    for (ChildProcess* child : live)
        if (std::find(live_.begin(), live_.end(), child) != live_.end()) child->Poll();
    std::erase_if(dying_, [](Dying& dying) { return ReapDying(dying, false); });
}

void ChildProcess::KillAll() {
    const std::vector<ChildProcess*> live = live_;
    for (ChildProcess* child : live) child->Kill();
    // Children are given their grace together, then whatever is left is killed hard.
    const Clock::time_point until = Clock::now() + kTermGrace;
    auto killable = [] {
        int count = 0;
        for (const ChildProcess* child : live_) count += child->options_.keepOnExit ? 0 : 1;
        for (const Dying& dying : dying_) count += dying.keepOnExit ? 0 : 1;
        return count;
    };
    while (killable() > 0 && Clock::now() < until) {
        PollAll();
        if (killable() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::vector<ChildProcess*> left = live_;
    for (ChildProcess* child : left)
        if (!child->options_.keepOnExit) {
            kill(-child->pid_, SIGKILL);
            child->Reap(true);
        }
    std::erase_if(dying_, [](Dying& dying) { return !dying.keepOnExit && ReapDying(dying, true); });
}

int ChildProcess::liveCount() { return static_cast<int>(live_.size() + dying_.size()); }

}  // namespace engine
