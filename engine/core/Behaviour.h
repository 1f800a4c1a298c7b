#pragma once
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"

namespace engine {

// A component with an enabled flag and the per-frame hooks. Lifecycle: Awake once (when its object is
// first active), OnEnable on every enable, Start once before its first Update, Update and LateUpdate
// each frame while active and enabled, OnDisable, OnDestroy.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    // A file dropped on the window (its full path), once per file.
    virtual void OnFileDropped(const std::string& /*path*/) {}

    // Runs the coroutine now up to its first co_await; it then goes on once per frame until it ends,
    // is stopped, or this behaviour's object is destroyed or deactivated (disabling does not stop it).
    CoroutineId StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

private:
    friend class Runtime;
    friend class GameObject;
    void RefreshEnabledState();

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable was called and OnDisable has not been since
    bool startQueued_ = false;
    int coroutineCount_ = 0;
};

}  // namespace engine
