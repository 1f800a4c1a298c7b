#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended coroutine waits for. The Runtime checks it in the coroutine pass of each frame
// (after Update) or, for EndOfFrame, after rendering.
struct CoroutineWait {
    enum class Kind { None, NextFrame, Seconds, SecondsRealtime, Until, EndOfFrame, Nested };
    Kind kind = Kind::None;
    int yieldFrame = 0;  // Time::frameCount() when the coroutine yielded
    bool yieldedInEndOfFrame = false;
    float seconds = 0;       // Seconds: start + duration in game time; Realtime: duration
    double realtimeEnd = 0;  // SecondsRealtime: set on the first check
    bool realtimeStarted = false;
    std::function<bool()> predicate;
};

// The return type of every multi-frame task. A Coroutine owns its frame: it is created suspended and
// runs when given to Behaviour::StartCoroutine (synchronously up to its first co_await), or when another
// coroutine co_awaits it (the awaiting one resumes once it has finished).
//
// Coroutine functions should be member functions of the owning behaviour or take their parameters by
// value: a lambda's captures do not live in the coroutine frame.
class Coroutine {
public:
    struct promise_type {
        CoroutineWait wait;
        std::coroutine_handle<promise_type> child;   // the nested coroutine being awaited
        std::coroutine_handle<promise_type> parent;  // who awaits this one
        std::exception_ptr exception;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle handle) : handle_(handle) {}
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Release(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a coroutine runs it at once up to its first suspension; the awaiting coroutine goes on
    // after it has finished.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    bool await_suspend(Handle awaiting);
    // An exception that ended the awaited coroutine goes on in the awaiting one.
    void await_resume() const {
        if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
    }

    // Resumes `handle`, then every parent whose awaited child has just finished. Returns the exception
    // that ended the outermost finished frame, if any.
    static std::exception_ptr ResumeChain(Handle handle);

private:
    void Release() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables. Each records what the coroutine waits for; the Runtime decides when it goes on.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Game time: resumes on the first frame whose Time::time has reached the time at the yield plus
// `seconds`; never while the time scale is 0; at least one frame later.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Real time, unaffected by the time scale. First checked in the frame after the yield, which starts
// the wait; resumes once realtimeSinceStartup has passed that point plus `seconds`.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle) const;
    void await_resume() const noexcept {}
};

// Checked once per frame from the frame after the yield, after Update and before LateUpdate.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle);
    void await_resume() const noexcept {}
};

// Resumes after the current frame has been rendered.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle) const;
    void await_resume() const noexcept {}
};

// A handle returned by StartCoroutine to stop that coroutine later; 0 means "not running".
struct CoroutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(CoroutineId, CoroutineId) = default;
};

}  // namespace engine
