#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Coroutine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Ref.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Transform;

// Points of the frame where engine facilities outside the core (user interface, rendering, web
// requests, audio) plug in. BeforeUpdate runs after the user-interface event step and right before
// the Update pass: a value every behaviour reads in its Update (a play clock) is stepped there, so
// it does not depend on which behaviour was created first.
enum class FramePhase { BeginFrame, UiEvents, BeforeUpdate, MainThreadCallbacks, Render, EndOfFrame, Total };

// The frame loop and the registry of everything alive. One frame, in order: events into Input and
// application notifications; Time; child processes polled; a pending scene load; pending Starts; the user-interface event step;
// the before-Update hooks; Update; coroutines; main-thread callbacks; pending Starts; LateUpdate; removal of destroyed objects;
// rendering; end-of-frame coroutines and hooks; removal of objects destroyed since; the backend's frame end.
class Runtime {
public:
    explicit Runtime(std::unique_ptr<Backend> backend);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current() { return current_; }
    static Runtime& I();

    void RunFrame();
    void RunFrames(int count);
    // Runs frames until `done` holds after a frame; false if it did not within `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Runs until the backend or Application::Quit asks to stop, then kills the child processes still
    // running. Returns the exit code.
    int Run();
    void RequestQuit(int exitCode = 0);
    bool quitRequested() const;

    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);
    // Thread-safe: runs `callback` on the main thread in the next main-thread-callback step.
    void Post(std::function<void()> callback);

    Backend& backend() { return *backend_; }
    // Every frame's time and main-thread CPU time, measured around the whole frame.
    FrameStats& frameStats() { return frameStats_; }
    const FrameStats& frameStats() const { return frameStats_; }
    double RealtimeSinceStartup();
    // The backend's clock (Backend::ClockSeconds) as the current frame started by it.
    double frameClockSeconds() const { return lastRealtime_; }
    bool inEndOfFramePass() const { return inEndOfFramePass_; }

    // Application notifications from the backend; behaviours hear them at once.
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationFocus(bool focused);
    void NotifyFileDropped(const std::string& path);

    // --- Used by the core's own classes ---
    GameObject* AdoptObject(std::unique_ptr<GameObject> object);
    void RegisterBehaviour(Behaviour* behaviour);
    void RequestWake(Behaviour* behaviour);
    void RefreshEnabledState(Behaviour* behaviour);
    void QueueStart(Behaviour* behaviour);
    void QueueDestroy(Object* object);
    // The object, its descendants and all their components take no later phase from now on.
    void MarkDestroyRequested(GameObject* object);
    void QueueDestroy(Object* object, float delaySeconds);
    CoroutineId StartCoroutine(Behaviour* owner, Coroutine coroutine);
    void StopCoroutine(Behaviour* owner, CoroutineId id);
    void StopAllCoroutines(Behaviour* owner);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Awake and OnEnable of behaviours added while a batch is open wait until the outermost batch
    // closes, so a template or scene builder can finish wiring its objects first.
    class AwakeBatch {
    public:
        AwakeBatch();
        ~AwakeBatch();
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;
        // Closes the batch now, so that an exception thrown by an Awake reaches the caller (the
        // destructor cannot pass it on).
        void Close();

    private:
        bool closed_ = false;
    };

    // Scene and template registries (see SceneManager and Templates).
    std::map<std::string, std::function<void()>, std::less<>> sceneBuilders;
    std::map<std::string, std::function<GameObject*(Transform*)>, std::less<>> templateBuilders;
    // Registries of the modules above the core, by module, kept per runtime like the two above so
    // that a new runtime starts with none (the user interface keeps its layout component types here).
    std::map<std::string, std::shared_ptr<void>, std::less<>> moduleRegistries;
    std::string activeSceneName;
    std::string pendingSceneName;
    bool sceneLoadPending = false;

private:
    struct CoroutineEntry {
        Behaviour* owner;
        Coroutine::Handle root;
        CoroutineId id;
        bool running = false;
        bool finished = false;
    };
    struct Hook {
        int id;
        std::function<void()> run;
    };
    struct DelayedDestroy {
        Ref<Object> object;
        float atTime;
    };

    void RunHooks(FramePhase phase);
    void RecordFrame(double startSec, double cpuStartSec);
    void LoadPendingScene();
    void RunPendingStarts();
    void UpdatePass();
    void LateUpdatePass();
    void CoroutinePass(bool endOfFrame);
    bool IsReady(CoroutineWait& wait, bool endOfFrame);
    void FinishCoroutine(CoroutineEntry& entry);
    void SettleAfterRun(CoroutineEntry& entry);
    static void LogCoroutineException(const std::exception_ptr& thrown);
    void CompactCoroutines();
    void RunPostedCallbacks();
    void ProcessDestroyQueue();
    void RemoveObject(GameObject* object);
    void RemoveComponent(Component* component);
    void DestroyAllObjects(bool keepPersistent);
    void CloseAwakeBatch();
    void WakeNow(Behaviour* behaviour);

    static inline Runtime* current_ = nullptr;

    std::unique_ptr<Backend> backend_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // creation order; null where removed until compaction
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Behaviour>> pendingWake_;
    int awakeBatchDepth_ = 0;
    std::vector<Object*> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<std::unique_ptr<CoroutineEntry>> coroutines_;
    unsigned long long nextCoroutineId_ = 1;
    std::vector<Hook> hooks_[static_cast<int>(FramePhase::Total)];
    int nextHookId_ = 1;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    FrameStats frameStats_;
    long long framesRun_ = 0;
    double lastFrameCpuSec_ = 0;  // the main thread's CPU clock at the end of the last frame
    bool headless_ = false;
    double startRealtime_ = 0;
    double lastRealtime_ = 0;
    bool firstFrame_ = true;
    bool inEndOfFramePass_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
    bool removedBehaviours_ = false;
};

}  // namespace engine
