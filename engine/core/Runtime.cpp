/*
 * Runs the engine's frame and owns the game objects, coroutines, hooks and posted callbacks that
 * take part in it. RunFrame fixes the order: events and time, scene load, starts, updates,
 * coroutines, callbacks, late updates, removal, rendering, then the end-of-frame work and a second
 * removal. User code called from a phase may create or destroy objects, so the passes go by index
 * over lists that grow at the end, and removal only empties slots or sets flags until
 * ProcessDestroyQueue and CompactCoroutines tidy up between passes. A single current instance is
 * reached through I().
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ChildProcess.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

Runtime::Runtime(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    // Checked before current_ is set; as a constructor that throws runs no destructor, the
    // existing Runtime stays current.
    if (current_) throw std::logic_error("only one Runtime may exist at a time");
    current_ = this;
    Time::Reset();
    Input::Reset();
    // Zero point of RealtimeSinceStartup.
    startRealtime_ = backend_->ClockSeconds();
    lastRealtime_ = startRealtime_;
    headless_ = backend_->IsHeadless();
    // Comes last, so the backend is attached to a Runtime whose clock and headless flag are
    // already set.
    backend_->Attach(*this);
}

Runtime::~Runtime() {
    // Persistent objects go too. current_, the backend and Time are still in place here, because
    // OnDestroy code may call I() and ProcessDestroyQueue reads the game time.
    DestroyAllObjects(false);
    CompactCoroutines();
    ChildProcess::KillAll();
    backend_.reset();
    Input::Reset();
    Time::Reset();
    current_ = nullptr;
}

Runtime& Runtime::I() {
    if (!current_) throw std::logic_error("no Runtime: create one before using the engine");
    return *current_;
}

double Runtime::RealtimeSinceStartup() { return backend_->ClockSeconds() - startRealtime_; }

// ---------------------------------------------------------------------------------------------
// The frame

void Runtime::RunFrame() {
    // Read before the events are polled, so their handling counts towards the frame's duration.
    const double frameStart = RealtimeSinceStartup();
    // The CPU clock is a system call: the reading that ended the previous frame starts this one.
    // Headless frames run on a simulated clock and are not timed (their CPU time stays 0).
    const double cpuStart = framesRun_ > 0 || headless_ ? lastFrameCpuSec_ : FrameStats::ThreadCpuSeconds();
    backend_->PollEvents(*this);

    const double now = backend_->ClockSeconds();
    // The first frame advances time by 0, so setup between the constructor and the first frame
    // does not appear as one long step. A clock that steps back also gives 0.
    const double interval = firstFrame_ ? 0.0 : std::max(0.0, now - lastRealtime_);
    lastRealtime_ = now;
    firstFrame_ = false;
    Time::BeginFrame(interval);
    ChildProcess::PollAll();
    RunHooks(FramePhase::BeginFrame);

    // A new scene is built before the starts below, so its active behaviours get Start and their
    // first Update in this same frame.
    LoadPendingScene();
    RunPendingStarts();
    RunHooks(FramePhase::UiEvents);
    RunHooks(FramePhase::BeforeUpdate);
    UpdatePass();
    CoroutinePass(false);
    RunPostedCallbacks();
    RunHooks(FramePhase::MainThreadCallbacks);
    // Behaviours created since the first call, by an Update, a coroutine or a callback, get Start
    // here. They take part in this frame's LateUpdate and see their first Update in the next
    // frame.
    RunPendingStarts();
    LateUpdatePass();
    // Objects destroyed so far are gone before Render.
    ProcessDestroyQueue();

    RunHooks(FramePhase::Render);
    backend_->Render(*this);
    inEndOfFramePass_ = true;
    CoroutinePass(true);
    RunHooks(FramePhase::EndOfFrame);
    inEndOfFramePass_ = false;
    // Catches what was destroyed during rendering or the end-of-frame work.
    ProcessDestroyQueue();
    // Entries leave the list only after both coroutine passes, so no pass sees its indexes shift.
    CompactCoroutines();
    backend_->EndFrame(*this);
    RecordFrame(frameStart, cpuStart);
}

void Runtime::RecordFrame(double startSec, double cpuStartSec) {
    FrameSample sample;
    // Raised before it is stored, so the first frame is number 1.
    sample.frame = ++framesRun_;
    sample.startSec = startSec;
    sample.frameMs = std::max(0.0, RealtimeSinceStartup() - startSec) * 1000.0;
    // This reading is also the start value of the next frame. Without it, headless frames subtract
    // equal values and report 0.
    if (!headless_) lastFrameCpuSec_ = FrameStats::ThreadCpuSeconds();
    sample.cpuMs = std::max(0.0, lastFrameCpuSec_ - cpuStartSec) * 1000.0;
    sample.late = FrameStats::IsLate(sample.frameMs, Application::targetFrameRate());
    frameStats_.Add(sample);
}

void Runtime::RunFrames(int count) {
    // Quit is checked before each frame, so a request made during a frame lets that frame finish.
    for (int i = 0; i < count && !quitRequested(); ++i) RunFrame();
}

// Asks done() after each frame, not before the first: a condition that already holds still costs
// one frame, and maxFrames of 0 returns false without asking. When a quit is requested, the answer
// is whatever done() says at that moment.
bool Runtime::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (quitRequested()) return done();
        RunFrame();
        if (done()) return true;
    }
    return false;
}

int Runtime::Run() {
    while (!quitRequested()) RunFrame();
    // The game is over: nothing it started outlives it.
    ChildProcess::KillAll();
    return exitCode_;
}

void Runtime::RequestQuit(int exitCode) {
    // Only sets a flag; the frame in progress runs to its end. A later call replaces the exit
    // code.
    quit_ = true;
    exitCode_ = exitCode;
}

// The backend can end the game as well; exitCode_ then keeps the value it had.
bool Runtime::quitRequested() const { return quit_ || backend_->QuitRequested(); }

int Runtime::AddHook(FramePhase phase, std::function<void()> hook) {
    // Ids are shared by all phases, which lets RemoveHook search by id alone.
    const int id = nextHookId_++;
    hooks_[static_cast<int>(phase)].push_back({id, std::move(hook)});
    return id;
}

void Runtime::RemoveHook(int id) {
    for (auto& list : hooks_)
        for (Hook& hook : list)
            if (hook.id == id) hook.run = nullptr;  // removed from the list outside of its run
}

void Runtime::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    // The size is read again at each step, so a hook added to this phase during the run is still
    // called in it.
    for (size_t i = 0; i < list.size(); ++i) {
        // The copy also keeps the function alive if the hook removes itself, which clears the
        // stored one.
        std::function<void()> run = list[i].run;  // a copy: a hook may add hooks
        if (run) run();
    }
    // Removed hooks are dropped only after the loop, so the indexes hold while it runs.
    std::erase_if(list, [](const Hook& hook) { return !hook.run; });
}

void Runtime::Post(std::function<void()> callback) {
    // The lock lets other threads hand work to the thread that runs the frames.
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(callback));
}

void Runtime::RunPostedCallbacks() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(postedMutex_);
        // Taken out under the lock but run without it, so a callback may call Post itself; what it
        // posts waits for the next frame.
        ready.swap(posted_);
    }
    for (auto& callback : ready) callback();
}

void Runtime::NotifyApplicationPause(bool paused) {
    // By index, since a handler may create behaviours and make the vector move its storage.
    // Removed behaviours leave null slots. Awake must have run, but Start need not have.
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awoken_ && !b->destroyRequested() && b->isActiveAndEnabled())
            b->OnApplicationPause(paused);
}

void Runtime::NotifyApplicationFocus(bool focused) {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awoken_ && !b->destroyRequested() && b->isActiveAndEnabled())
            b->OnApplicationFocus(focused);
}

void Runtime::NotifyFileDropped(const std::string& path) {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]; b && b->awoken_ && !b->destroyRequested() && b->isActiveAndEnabled())
            b->OnFileDropped(path);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

GameObject* Runtime::AdoptObject(std::unique_ptr<GameObject> object) {
    // The Runtime owns the object from here on. The returned pointer survives growth of the list,
    // as only the unique_ptr moves, and is valid until ProcessDestroyQueue erases the object.
    objects_.push_back(std::move(object));
    return objects_.back().get();
}

// Not owning. The order of registration is the order of Update and LateUpdate.
void Runtime::RegisterBehaviour(Behaviour* behaviour) { behaviours_.push_back(behaviour); }

void Runtime::RequestWake(Behaviour* behaviour) {
    if (awakeBatchDepth_ > 0) {
        // Held as a Ref, so a behaviour removed before the batch closes reads null and is skipped.
        pendingWake_.emplace_back(behaviour);
        return;
    }
    WakeNow(behaviour);
}

void Runtime::WakeNow(Behaviour* behaviour) {
    if (behaviour->destroyRequested() || !behaviour->gameObject()->activeInHierarchy()) return;
    if (!behaviour->awoken_) {
        // Set before the call, so a wake requested from within Awake does not run Awake a second
        // time.
        behaviour->awoken_ = true;
        behaviour->Awake();
    }
    behaviour->RefreshEnabledState();
}

void Runtime::RefreshEnabledState(Behaviour* behaviour) {
    // Ignored before Awake, because WakeNow refreshes the state itself once Awake has run.
    if (behaviour->awoken_) behaviour->RefreshEnabledState();
}

// Batches may nest; only closing the outermost one wakes the behaviours.
Runtime::AwakeBatch::AwakeBatch() { ++Runtime::I().awakeBatchDepth_; }

Runtime::AwakeBatch::~AwakeBatch() { Close(); }

void Runtime::AwakeBatch::Close() {
    if (closed_) return;
    // Set first, so the destructor does nothing after an explicit Close, even one that an Awake
    // left by an exception. The depth is thus lowered once per batch.
    closed_ = true;
    Runtime& runtime = Runtime::I();
    if (--runtime.awakeBatchDepth_ == 0) runtime.CloseAwakeBatch();
}

void Runtime::CloseAwakeBatch() {
    // Awake may create more objects; they wake at once since the batch is closed.
    std::vector<Ref<Behaviour>> waking;
    waking.swap(pendingWake_);
    for (Ref<Behaviour>& ref : waking)
        if (Behaviour* behaviour = ref.get()) WakeNow(behaviour);
}

void Runtime::QueueStart(Behaviour* behaviour) {
    // The two flags keep a behaviour to one place in the queue and one Start in its life.
    if (behaviour->startQueued_ || behaviour->started_) return;
    behaviour->startQueued_ = true;
    pendingStart_.emplace_back(behaviour);
}

void Runtime::RunPendingStarts() {
    // Start may create objects whose Start belongs to this same point; bounded against runaway chains.
    for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
        // Each round takes the whole queue, and what these Starts add forms the next round.
        // Anything left after 64 rounds stays queued for the next call.
        std::vector<Ref<Behaviour>> starting;
        starting.swap(pendingStart_);
        for (Ref<Behaviour>& ref : starting) {
            Behaviour* behaviour = ref.get();
            if (!behaviour) continue;
            // Cleared before the checks below: a behaviour that is inactive now is dropped from
            // the queue, and QueueStart can accept it again later.
            behaviour->startQueued_ = false;
            if (behaviour->started_ || behaviour->destroyRequested() || !behaviour->isActiveAndEnabled()) continue;
            behaviour->started_ = true;
            behaviour->Start();
        }
    }
}

void Runtime::UpdatePass() {
    // The count is fixed first, so behaviours registered during the pass are left for a later one.
    // Slots do not shift meanwhile, because a removal only nulls them.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && !b->destroyRequested() && b->isActiveAndEnabled()) b->Update();
    }
}

void Runtime::LateUpdatePass() {
    // Same rules as in UpdatePass; behaviours started just before this pass are already included.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && !b->destroyRequested() && b->isActiveAndEnabled()) b->LateUpdate();
    }
}

// ---------------------------------------------------------------------------------------------
// Coroutines

CoroutineId Runtime::StartCoroutine(Behaviour* owner, Coroutine coroutine) {
    auto entry = std::make_unique<CoroutineEntry>();
    entry->owner = owner;
    // The entry now owns the coroutine frame and must destroy it.
    entry->root = coroutine.release();
    entry->id = CoroutineId{nextCoroutineId_++};
    // Stays valid if the body starts further coroutines, since the vector then moves only the
    // unique_ptrs.
    CoroutineEntry* raw = entry.get();
    coroutines_.push_back(std::move(entry));
    // coroutineCount_ is the number of the owner's unfinished entries; FinishCoroutine lowers it
    // once for each.
    ++owner->coroutineCount_;

    // Runs synchronously up to its first suspension.
    raw->running = true;
    // While running is set, a stop request from inside the body only marks the entry finished,
    // because a frame that is executing must not be destroyed.
    std::exception_ptr thrown = Coroutine::ResumeChain(raw->root);
    raw->running = false;
    LogCoroutineException(thrown);
    SettleAfterRun(*raw);
    // A coroutine that ended before its first suspension has nothing left to stop, so the caller
    // gets a default id.
    return raw->finished ? CoroutineId{} : raw->id;
}

// Must follow every resume, after running is cleared: it ends a coroutine that reached its end and
// frees the frame of one stopped meanwhile.
void Runtime::SettleAfterRun(CoroutineEntry& entry) {
    if (!entry.finished && entry.root.done()) {
        FinishCoroutine(entry);
    } else if (entry.finished && entry.root) {
        // Stopped during its own run: the frame can go now that it is no longer executing.
        entry.root.destroy();
        entry.root = {};
    }
}

void Runtime::LogCoroutineException(const std::exception_ptr& thrown) {
    if (!thrown) return;
    try {
        // Rethrown here only to reach the message; a fault in one coroutine is logged and does not
        // break the frame.
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("coroutine ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("coroutine ended by an exception");
    }
}

void Runtime::FinishCoroutine(CoroutineEntry& entry) {
    if (entry.finished) return;
    // The entry itself stays in coroutines_ until CompactCoroutines, so this may be called while
    // that list is being walked.
    entry.finished = true;
    --entry.owner->coroutineCount_;
    if (!entry.running && entry.root) {
        entry.root.destroy();
        entry.root = {};
    }
}

void Runtime::StopCoroutine(Behaviour* owner, CoroutineId id) {
    // Both owner and id must match; an id that has finished or is unknown changes nothing.
    for (auto& entry : coroutines_)
        if (entry->owner == owner && entry->id == id) FinishCoroutine(*entry);
}

void Runtime::StopAllCoroutines(Behaviour* owner) {
    for (auto& entry : coroutines_)
        if (entry->owner == owner) FinishCoroutine(*entry);
}

bool Runtime::IsReady(CoroutineWait& wait, bool endOfFrame) {
    using Kind = CoroutineWait::Kind;
    const int frame = Time::frameCount();
    if (endOfFrame) {
        // A wait yielded during frame 10's Update resumes at the end of frame 10; one yielded in
        // the end-of-frame pass itself waits for the end of frame 11.
        return wait.kind == Kind::EndOfFrame && (frame > wait.yieldFrame || !wait.yieldedInEndOfFrame);
    }
    switch (wait.kind) {
        case Kind::None:
        // Coroutines started in Update of frame 10 are looked at again by that frame's pass; this
        // comparison holds them until frame 11.
        case Kind::NextFrame: return frame > wait.yieldFrame;
        // Here wait.seconds is a point in game time, not a duration. A time scale of 0 holds the
        // wait even when that point has been reached.
        case Kind::Seconds: return frame > wait.yieldFrame && Time::timeScale() > 0 && Time::time() >= wait.seconds;
        case Kind::SecondsRealtime: {
            if (frame <= wait.yieldFrame) return false;
            const double now = RealtimeSinceStartup();
            if (!wait.realtimeStarted) {
                wait.realtimeStarted = true;
                // Here wait.seconds is a duration, counted from the first check in a later frame
                // rather than from the yield. With 0.5 seconds and a first check at 3.0, the wait
                // ends at 3.5.
                wait.realtimeEnd = now + wait.seconds;
            }
            return now >= wait.realtimeEnd;
        }
        // A missing predicate counts as met. The frame test comes first, so the predicate is not
        // called in the frame of the yield.
        case Kind::Until: return frame > wait.yieldFrame && (!wait.predicate || wait.predicate());
        case Kind::EndOfFrame:
        // A nested wait is not judged itself; CoroutinePass goes down to the child and tests that
        // one's wait.
        case Kind::Nested: return false;
    }
    return false;
}

void Runtime::CoroutinePass(bool endOfFrame) {
    // Coroutines started during this pass have already run to their first suspension, so they are
    // left out.
    const size_t count = coroutines_.size();
    for (size_t i = 0; i < count; ++i) {
        CoroutineEntry* entry = coroutines_[i].get();
        if (entry->finished || entry->owner->destroyRequested()) continue;
        // Follows the nesting to the innermost coroutine, whose wait decides whether the whole
        // chain may go on.
        Coroutine::Handle waiting = entry->root;
        while (waiting.promise().wait.kind == CoroutineWait::Kind::Nested && waiting.promise().child)
            waiting = waiting.promise().child;
        if (!IsReady(waiting.promise().wait, endOfFrame)) continue;

        entry->running = true;
        std::exception_ptr thrown = Coroutine::ResumeChain(waiting);
        entry->running = false;
        LogCoroutineException(thrown);
        SettleAfterRun(*entry);
    }
}

void Runtime::CompactCoroutines() {
    for (auto& entry : coroutines_)
        if (entry->finished && entry->root && !entry->running) {
            entry->root.destroy();
            entry->root = {};
        }
    // Only entries without a frame are dropped, so one that is still running is kept until a later
    // call.
    std::erase_if(coroutines_, [](const std::unique_ptr<CoroutineEntry>& e) { return e->finished && !e->root; });
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Runtime::QueueDestroy(Object* object) { destroyQueue_.push_back(object); }

void Runtime::MarkDestroyRequested(GameObject* object) {
    // The whole subtree is marked at once, so none of its behaviours gets another Update or
    // LateUpdate, although the objects stay in memory until the queue is processed.
    object->destroyRequested_ = true;
    for (auto& component : object->components_) {
        component->destroyRequested_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(component.get()); b && b->coroutineCount_ > 0) StopAllCoroutines(b);
    }
    for (Transform* child : object->transform()->children()) MarkDestroyRequested(child->gameObject());
}

void Runtime::QueueDestroy(Object* object, float delaySeconds) {
    // The Ref reads null if the object is removed earlier by other means, and the entry is then
    // discarded.
    delayedDestroy_.push_back({Ref<Object>(object), Time::time() + delaySeconds});
}

void Runtime::ProcessDestroyQueue() {
    for (auto& delayed : delayedDestroy_)
        if (Object* object = delayed.object.get(); object && Time::time() >= delayed.atTime) {
            // Due objects go through the ordinary request, so they join the removals below in this
            // same call.
            Object::Destroy(object);
            delayed.object.reset();
        }
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.object; });

    // OnDestroy may destroy more objects: keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> batch;
        // Swapped out first, because OnDestroy may add to destroyQueue_ while the batch is being
        // walked.
        batch.swap(destroyQueue_);
        for (Object* object : batch) {
            if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
                // Game objects are freed only after the loop, so the flag can still be read for a
                // child whose parent went earlier in the batch.
                if (!gameObject->removed_) RemoveObject(gameObject);
            } else if (auto* component = dynamic_cast<Component*>(object)) {
                RemoveComponent(component);
            }
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->removed_; });
    if (removedBehaviours_) {
        // The one place where null slots are closed up; it runs between passes, when no loop holds
        // an index.
        std::erase(behaviours_, nullptr);
        removedBehaviours_ = false;
    }
}

namespace {

// Lists parents before their children, so walking the result backwards meets children first.
void CollectSubtree(GameObject* object, std::vector<GameObject*>& out) {
    out.push_back(object);
    for (Transform* child : object->transform()->children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

void Runtime::RemoveObject(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    MarkDestroyRequested(object);
    // Every behaviour of the tree is disabled before any is destroyed.
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                b->destroyRequested_ = true;
                // Coroutines were stopped by the marking above, but an OnDisable earlier in this
                // loop may have started new ones.
                if (b->coroutineCount_ > 0) StopAllCoroutines(b);
                if (b->enableCalled_) {
                    // Cleared before the call, so OnDisable runs once for each enabling.
                    b->enableCalled_ = false;
                    b->OnDisable();
                }
            }
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) b->OnDestroy();

    // Detached before its memory goes, so that a parent that lives on does not keep it as a child.
    object->transform()->SetParent(nullptr, false);
    for (GameObject* o : subtree) {
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
                // Nulled rather than erased, to keep the other indexes; the flag below asks
                // ProcessDestroyQueue to close the gap.
                if (it != behaviours_.end()) *it = nullptr;
                removedBehaviours_ = true;
            }
        o->removed_ = true;
    }
    // Components go in reverse order of addition, the Transform last; children before parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        auto& components = (*it)->components_;
        while (components.size() > 1) components.pop_back();
    }
}

// The sequence of RemoveObject for a single component: stop its coroutines, OnDisable if it was
// enabled, OnDestroy if it was awake, empty its slot. Erasing it from its owner frees it, so that
// comes last.
void Runtime::RemoveComponent(Component* component) {
    GameObject* owner = component->gameObject();
    if (!owner || owner->removed_) return;
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        if (b->coroutineCount_ > 0) StopAllCoroutines(b);
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
        if (b->awoken_) b->OnDestroy();
        auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
        if (it != behaviours_.end()) *it = nullptr;
        removedBehaviours_ = true;
    }
    auto& components = owner->components_;
    std::erase_if(components, [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
}

void Runtime::DestroyAllObjects(bool keepPersistent) {
    // Only roots are requested, as their children go with them. The persistent flag therefore
    // counts on roots alone: a persistent child of an ordinary root is removed.
    for (auto& object : objects_)
        if (!object->removed_ && !object->transform()->parent() && !(keepPersistent && object->persistent_))
            Object::Destroy(object.get());
    ProcessDestroyQueue();
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Runtime::LoadPendingScene() {
    if (!sceneLoadPending) return;
    // Cleared before the work, and the name copied, so the builder or an Awake may request another
    // scene, which loads in the next frame.
    sceneLoadPending = false;
    const std::string name = pendingSceneName;
    auto builder = sceneBuilders.find(name);
    // An unknown name leaves the current scene as it is.
    if (builder == sceneBuilders.end()) {
        Debug::LogError("LoadScene: no scene named " + name);
        return;
    }
    DestroyAllObjects(true);
    CompactCoroutines();
    // Set before the builder runs, so code in the new scene already sees its own name.
    activeSceneName = name;
    Time::MarkLevelLoaded();
    // Holds back every Awake until the builder has returned, so an Awake can find objects that
    // were created after its own.
    AwakeBatch batch;
    builder->second();
    // A fault in an Awake (a layout without an element its component binds) leaves the frame as an
    // exception with its message, rather than ending the process from the batch's destructor.
    batch.Close();
}

}  // namespace engine
