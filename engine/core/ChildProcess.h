#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// An outside program run beside the game (yt-dlp, the browser opener, the local server), without
// a thread: it is started from an argument vector (never a shell), in a neutral working folder and
// with a clean environment, and its standard output and error are read from non-blocking pipes.
// The frame loop polls every live child once per frame (PollAll, from the Runtime), which reads
// what it printed, collects its exit and stops it at its time-out; an owner may call Poll itself
// for the freshest state. Time-outs are measured in real (wall-clock) time, never on the game's
// clock, which the headless backend simulates.
//
// A child runs in a process group of its own; killing it (SIGTERM to the group, then SIGKILL after
// a short grace) also stops what it started. It is killed when the ChildProcess is destroyed, at
// its time-out, and when the game exits (KillAll, called when the frame loop ends and when the
// Runtime goes). A child started with `keepOnExit` is only reaped, never killed: the browser that
// an opener starts belongs to the player.
class ChildProcess {
public:
    enum class State {
        NotStarted,
        Running,
        Finished,  // exited by itself (any exit code) or was ended by a signal not of ours
        Failed,    // could not be started: no such program, not executable, no pipes
        TimedOut,  // killed at its time-out
        Killed,    // killed by Kill or by the game's exit
        Total
    };

    struct Options {
        // The program first: a path, or a name looked up in PATH.
        std::vector<std::string> arguments;
        // Added to (or replacing in) the clean environment: PATH, HOME, LANG, LC_* and the proxy
        // variables of the game's own environment, nothing else.
        std::vector<std::pair<std::string, std::string>> environment;
        // "/" holds nothing the child could mistake for its own files (a configuration left in
        // whatever folder the game was started from).
        std::string workingFolder = "/";
        double timeoutSeconds = 0;     // wall-clock; 0 = none
        size_t outputLimit = 1 << 20;  // bytes of standard output kept; the rest is read and dropped
        size_t errorLimit = 64 << 10;  // bytes of standard error kept: the last ones, where the reasons are
        // Only reaped: never killed (by its time-out, its owner or the game's exit) nor tied to the
        // game's life. Its output goes to /dev/null, since what it starts may outlive the pipes.
        bool keepOnExit = false;
        // The child's standard input is a pipe the game holds open until the child is killed (or
        // the game ends in any way), instead of /dev/null: a child that exits at the end of its
        // input (a server's --watch-stdin) cannot outlive the game.
        bool inputPipe = false;
    };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program; false (state Failed, `error` says why) when it cannot run. A child that
    // is still running from an earlier Start is killed first.
    [[nodiscard]] bool Start(Options options);
    // Reads the pipes, collects the exit and applies the time-out.
    void Poll();
    // SIGTERM to the child's group, SIGKILL after a grace; the state becomes Killed once it is gone
    // (at once, or in a later Poll).
    void Kill();

    State state() const { return state_; }
    bool running() const { return state_ == State::Running; }
    // Ended in any way after a start (finished, failed, timed out or killed).
    bool done() const { return state_ != State::NotStarted && state_ != State::Running; }
    int exitCode() const { return exitCode_; }  // when Finished by its own exit; -1 otherwise
    int signal() const { return signal_; }      // the signal that ended it; 0 if none
    const std::string& output() const { return output_; }
    bool outputTruncated() const { return outputTruncated_; }
    const std::string& errorOutput() const { return errorOutput_; }
    const std::string& error() const { return error_; }  // why it could not start
    const std::vector<std::string>& arguments() const { return options_.arguments; }
    double timeoutSeconds() const { return options_.timeoutSeconds; }
    pid_t pid() const { return pid_; }

    static const char* StateName(State state);

    // The environment a child gets before its own additions, as NAME=value texts.
    static std::vector<std::string> CleanEnvironment();

    // Once per frame from the frame loop: every live child, and the ones being killed.
    static void PollAll();
    // Kills every live child (except those kept on exit) and waits for them to go: the game is exiting.
    static void KillAll();
    // Children started and not yet reaped, including those that are being killed.
    static int liveCount();

private:
    using Clock = std::chrono::steady_clock;
    // A child whose owner went away while it was being killed: reaped by PollAll, killed hard after its grace.
    struct Dying {
        pid_t pid;
        Clock::time_point hardKillAt;
        bool keepOnExit;
    };

    void ReadPipes();
    void ClosePipes();
    // Collects the exit if there is one; true when the child is gone.
    bool Reap(bool block);
    void Settle(int status);
    void Register();
    void Unregister();
    static bool ReapDying(Dying& dying, bool block);

    Options options_;
    State state_ = State::NotStarted;
    State endState_ = State::Finished;  // what a reaped child counts as: Finished, TimedOut or Killed
    pid_t pid_ = -1;
    int inFd_ = -1;  // the write end of the child's input pipe
    int outFd_ = -1;
    int errFd_ = -1;
    int exitCode_ = -1;
    int signal_ = 0;
    bool killing_ = false;
    Clock::time_point deadline_{};
    Clock::time_point hardKillAt_{};
    std::string output_;
    bool outputTruncated_ = false;
    std::string errorOutput_;
    std::string error_;

    static inline std::vector<ChildProcess*> live_;
    static inline std::vector<Dying> dying_;
};

}  // namespace engine
