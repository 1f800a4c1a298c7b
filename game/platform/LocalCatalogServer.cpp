/*
 * Runs the korvane-server program as a child process and tells callers its address once it is
 * known. WhenReady queues a callback and, if needed, calls Start, which launches the child and
 * adds a frame hook; Watch then polls on each frame until the address appears, the child ends or
 * the time runs out. Those outcomes go through Settle, which records the state, removes the hook
 * and answers the queue. state_ decides whether a call is answered at once, joins a start in
 * progress or begins a new one.
 */
#include "game/platform/LocalCatalogServer.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"

namespace korvane {

namespace {

// The steady clock doesn't jump when the system time is changed, so the announcement deadline
// holds.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The folder of the running executable, where the packaged programs lie side by side.
std::string ExecutableFolder() {
    // The error_code overload doesn't throw when the link cannot be read; the current directory is
    // used then.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// The last lines of what the server wrote on its standard error: why it ended.
std::string Tail(const std::string& text) {
    // The cut comes before the newlines are trimmed: of 1000 characters the last 400 are kept, and
    // fewer remain if they end in line breaks.
    constexpr size_t kMaxChars = 400;
    std::string tail = text.size() > kMaxChars ? text.substr(text.size() - kMaxChars) : text;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    return tail;
}

// Returned by reference so that SetShared can replace the pointer itself. Code that already holds
// the earlier server keeps it alive through its own shared pointer.
std::shared_ptr<LocalCatalogServer>& SharedSlot() {
    static std::shared_ptr<LocalCatalogServer> shared;
    return shared;
}

}  // namespace

LocalCatalogServer::Options LocalCatalogServer::DefaultOptions() {
    Options options;
    options.executable = ExecutableFolder() + "/korvane-server";
    options.database = engine::Application::persistentDataPath() + "/catalog.sqlite";
    return options;
}

std::shared_ptr<LocalCatalogServer> LocalCatalogServer::Shared() {
    std::shared_ptr<LocalCatalogServer>& shared = SharedSlot();
    if (!shared) shared = std::make_shared<LocalCatalogServer>();
    return shared;
}

void LocalCatalogServer::SetShared(std::shared_ptr<LocalCatalogServer> server) { SharedSlot() = std::move(server); }

LocalCatalogServer::LocalCatalogServer(Options options) : options_(std::move(options)) {}

LocalCatalogServer::~LocalCatalogServer() { Stop(); }

std::string LocalCatalogServer::AnnouncedAddress(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // getline reaches the end of the text only when the last line has no newline yet. Reading
        // such a line could yield a cut-off port, 50 instead of 5000, so it waits for the next
        // poll.
        if (lines.eof()) break;  // a line still being written
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t at = line.find(kAnnouncement);
        if (at == std::string::npos) continue;
        std::string address = line.substr(at + std::string_view(kAnnouncement).size());
        while (!address.empty() && address.back() == '/') address.pop_back();
        if (address.starts_with("http://")) return address;
    }
    return "";
}

void LocalCatalogServer::WhenReady(OnReady onReady) {
    if (state_ == State::Ready) {
        // The child may have ended since the last look, so it is polled before the stored address
        // is given out.
        child_.Poll();
        if (child_.running()) {
            if (onReady) onReady(baseUrl_, "");
            return;
        }
        state_ = State::Failed;
        failure_ = "korvane-server stopped";
        engine::Debug::LogWarning("the local catalog server stopped; starting it again");
    }
    // Queued before Start, because a launch that fails settles at once and answers the queue. In
    // that case the callback runs before WhenReady returns.
    waiting_.push_back(std::move(onReady));
    // During a start in progress the callback just joins the queue, so several callers share one
    // child.
    if (state_ != State::Starting) Start();
}

void LocalCatalogServer::Start() {
    state_ = State::Starting;
    baseUrl_.clear();
    failure_.clear();
    engine::ChildProcess::Options child;
    // Port 0 lets the system choose a free port, which is why the address has to be read from the
    // output. --watch-stdin goes with the input pipe below: the pipe closes when the game ends.
    child.arguments = {options_.executable, "--port",       "0", "--db", options_.database, "--title-id",
                       options_.titleId,    "--watch-stdin"};
    child.arguments.insert(child.arguments.end(), options_.extraArguments.begin(), options_.extraArguments.end());
    child.inputPipe = true;
    child.outputLimit = 64 << 10;
    if (!child_.Start(std::move(child))) {
        Settle(State::Failed, "", "cannot start " + options_.executable + ": " + child_.error());
        return;
    }
    deadline_ = SteadySeconds() + options_.announceTimeoutSeconds;
    // A hook that is still registered is kept, so Watch is not added twice.
    if (hookId_ < 0) {
        hookRuntime_ = &engine::Runtime::I();
        hookId_ = hookRuntime_->AddHook(engine::FramePhase::BeginFrame, [this] { Watch(); });
    }
}

void LocalCatalogServer::Watch() {
    if (state_ != State::Starting) return;
    child_.Poll();
    // Output is examined before the child's state, so an address that was announced counts even if
    // the process has since ended; the next WhenReady then notices and restarts it.
    const std::string address = AnnouncedAddress(child_.output());
    if (!address.empty()) {
        engine::Debug::Log("the local catalog server listens on " + address);
        Settle(State::Ready, address, "");
    } else if (!child_.running()) {
        std::string why = "korvane-server ended before announcing its address (" +
                          std::string(engine::ChildProcess::StateName(child_.state()));
        // A negative exit code means there is none to report, so it is left out of the text.
        if (child_.exitCode() >= 0) why += ", exit code " + std::to_string(child_.exitCode());
        why += ")";
        if (const std::string tail = Tail(child_.errorOutput()); !tail.empty()) why += ": " + tail;
        Settle(State::Failed, "", why);
    } else if (SteadySeconds() >= deadline_) {
        // A child that stays silent past the deadline is killed, so that it doesn't linger beside
        // the one a later call starts.
        child_.Kill();
        std::ostringstream why;
        why << "korvane-server announced no address within " << options_.announceTimeoutSeconds << " s";
        Settle(State::Failed, "", why.str());
    }
}

void LocalCatalogServer::Settle(State state, std::string baseUrl, std::string failure) {
    // The state and texts are in place before the callbacks run: a callback that calls WhenReady
    // again must see the settled state, not Starting.
    state_ = state;
    baseUrl_ = std::move(baseUrl);
    failure_ = std::move(failure);
    if (!failure_.empty()) engine::Debug::LogWarning("local catalog server: " + failure_);
    RemoveHook();
    // Taken first: a callback may ask again (a retry), which starts a new wait.
    std::vector<OnReady> waiting;
    waiting.swap(waiting_);
    for (OnReady& onReady : waiting)
        if (onReady) onReady(baseUrl_, failure_);
}

void LocalCatalogServer::Stop() {
    // The hook captures `this`, so it must be gone before the object is; the destructor relies on
    // this too.
    RemoveHook();
    if (child_.running()) child_.Kill();
    // A server that was not asked for stays NotStarted. From Stopped, a later WhenReady starts it
    // again.
    if (state_ != State::NotStarted) state_ = State::Stopped;
    baseUrl_.clear();
    std::vector<OnReady> waiting;
    waiting.swap(waiting_);
    for (OnReady& onReady : waiting)
        if (onReady) onReady("", "the local catalog server was stopped");
}

void LocalCatalogServer::RemoveHook() {
    // A runtime that has gone took its hooks along.
    if (hookId_ >= 0 && engine::Runtime::Current() == hookRuntime_) hookRuntime_->RemoveHook(hookId_);
    // -1 marks that no hook is registered, which lets Start add one for the next attempt.
    hookId_ = -1;
    hookRuntime_ = nullptr;
}

}  // namespace korvane
