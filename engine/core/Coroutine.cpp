/*
 * Records on a suspending coroutine's promise what it waits for, and runs nested coroutines so
 * that a parent continues when its child ends. The awaitables store their waits through SetWait;
 * ResumeChain resumes a coroutine and climbs the parent links while frames finish.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

void SetWait(Coroutine::Handle handle, CoroutineWait::Kind kind) {
    CoroutineWait& wait = handle.promise().wait;
    // Starting from a fresh value drops the previous wait's deadline and predicate.
    wait = CoroutineWait{};
    wait.kind = kind;
    wait.yieldFrame = Time::frameCount();
    Runtime* runtime = Runtime::Current();
    wait.yieldedInEndOfFrame = runtime && runtime->inEndOfFramePass();
}

}  // namespace

bool Coroutine::await_suspend(Handle awaiting) {
    handle_.promise().parent = awaiting;
    handle_.resume();
    if (handle_.done()) return false;  // finished without suspending: the awaiting one goes on now
    SetWait(awaiting, CoroutineWait::Kind::Nested);
    // Set only while the child is still suspended; ResumeChain climbs to a parent through this
    // link alone.
    awaiting.promise().child = handle_;
    return true;
}

std::exception_ptr Coroutine::ResumeChain(Handle handle) {
    while (true) {
        handle.resume();
        if (!handle.done()) return nullptr;
        Handle parent = handle.promise().parent;
        // A nested frame's exception is rethrown by the parent's await_resume, so only the last
        // finished frame's own exception is returned here.
        if (!parent || parent.promise().child != handle) return handle.promise().exception;
        // The awaited child has finished: the parent's co_await completes now.
        parent.promise().child = {};
        parent.promise().wait = CoroutineWait{};
        handle = parent;
    }
}

void NextFrame::await_suspend(Coroutine::Handle handle) const { SetWait(handle, CoroutineWait::Kind::NextFrame); }

void WaitForSeconds::await_suspend(Coroutine::Handle handle) const {
    SetWait(handle, CoroutineWait::Kind::Seconds);
    // An absolute deadline: yielding at time 10 with 2.5 seconds stores 12.5.
    handle.promise().wait.seconds = Time::time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle handle) const {
    SetWait(handle, CoroutineWait::Kind::SecondsRealtime);
    handle.promise().wait.seconds = seconds;
}

void WaitUntil::await_suspend(Coroutine::Handle handle) {
    SetWait(handle, CoroutineWait::Kind::Until);
    handle.promise().wait.predicate = std::move(predicate);
}

void WaitForEndOfFrame::await_suspend(Coroutine::Handle handle) const {
    SetWait(handle, CoroutineWait::Kind::EndOfFrame);
}

}  // namespace engine
