/*
 * Checks the order in which the frame loop calls behaviours, hooks and scene changes. A Recorder
 * writes each callback with its frame number into one global list, and the tests compare that list
 * with the exact sequence expected. Calls made between RunFrames carry the number of the last
 * frame run, 0 before the first, which shows what happens at once and what waits for the next
 * frame. Destruction, scene loads and posted callbacks all wait in this way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using korvane::test::HeadlessApp;

namespace {

std::vector<std::string> events;

// Entries look like "a.Start@1": who, what and the frame count at the time of the call.
void Log(const std::string& who, const char* what) {
    events.push_back(who + "." + what + "@" + std::to_string(Time::frameCount()));
}

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string id) : id(std::move(id)) {}
    std::string id;
    // Optional; lets a test act in the middle of the Update phase, after the entry for Update has
    // been written.
    std::function<void(Recorder&)> onUpdate;
    void Awake() override { Log(id, "Awake"); }
    void OnEnable() override { Log(id, "OnEnable"); }
    void Start() override { Log(id, "Start"); }
    void Update() override {
        Log(id, "Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Log(id, "LateUpdate"); }
    void OnDisable() override { Log(id, "OnDisable"); }
    void OnDestroy() override { Log(id, "OnDestroy"); }
};

class FrameLoopTest : public ::testing::Test {
protected:
    // The list outlives the fixture, so what an earlier test left in it is dropped before the test
    // body runs.
    void SetUp() override { events.clear(); }
    HeadlessApp app;
};

TEST_F(FrameLoopTest, LifecycleOrderIncludingObjectsMadeMidFrameAndDeferredDestruction) {
    Recorder* a = GameObject::Create("a")->AddComponent<Recorder>("a");
    Ref<Recorder> child;
    a->onUpdate = [&](Recorder& self) {
        if (Time::frameCount() == 1) {
            // Made during Update: Awake and OnEnable at once, Start before this frame's LateUpdate,
            // first Update in the next frame.
            child = GameObject::Create("b")->AddComponent<Recorder>("b");
        }
        if (Time::frameCount() == 2) Object::Destroy(self.gameObject());
    };
    // Both callbacks run inside AddComponent, before any frame; Start is not among them.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake@0", "a.OnEnable@0"}));

    events.clear();
    app.RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start@1", "a.Update@1", "b.Awake@1", "b.OnEnable@1", "b.Start@1",
                                                "a.LateUpdate@1", "b.LateUpdate@1"}));

    events.clear();
    // The raw pointer a dangles once the object is removed, so what happens to it is followed
    // through a Ref.
    Ref<Recorder> aRef(a);
    app.runtime().AddHook(FramePhase::MainThreadCallbacks, [&] {
        // Destroyed during Update: still there until the end of LateUpdate's phase.
        if (Time::frameCount() == 2) {
            EXPECT_TRUE(aRef);
        }
    });
    app.RunFrames(1);
    // Destroyed in Update: finishes Update, gets no LateUpdate, removed after LateUpdate.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Update@2", "b.Update@2", "b.LateUpdate@2", "a.OnDisable@2",
                                                "a.OnDestroy@2"}));
    EXPECT_FALSE(aRef);
    // The object made by a's Update belongs to nobody but the scene, so it outlives its maker.
    EXPECT_TRUE(child);
}

// A value every Update reads is stepped in BeforeUpdate: after the user-interface step and the
// pending Starts, before the first Update of the frame, whatever the creation order.
TEST_F(FrameLoopTest, BeforeUpdateHooksRunAfterTheUiStepAndBeforeEveryUpdate) {
    GameObject::Create("a")->AddComponent<Recorder>("a");
    // Added before the UiEvents hook and between the two objects, so the expected order can come
    // from the phases alone and not from the order of registration.
    app.runtime().AddHook(FramePhase::BeforeUpdate, [] { Log("hook", "BeforeUpdate"); });
    app.runtime().AddHook(FramePhase::UiEvents, [] { Log("hook", "UiEvents"); });
    GameObject::Create("b")->AddComponent<Recorder>("b");
    events.clear();
    app.RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start@1", "b.Start@1", "hook.UiEvents@1", "hook.BeforeUpdate@1",
                                                "a.Update@1", "b.Update@1", "a.LateUpdate@1", "b.LateUpdate@1"}));
}

TEST_F(FrameLoopTest, DisabledBehaviourStartsWhenFirstEnabled) {
    auto* go = GameObject::Create("x");
    // Deactivated before the component is added, so that AddComponent does not wake it.
    go->SetActive(false);
    Recorder* r = go->AddComponent<Recorder>("x");
    app.RunFrames(2);
    EXPECT_TRUE(events.empty());  // inactive objects do not wake
    go->SetActive(true);
    // Disabled before a frame could run, so OnEnable has happened but the pending Start has not.
    r->SetEnabled(false);
    app.RunFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"x.Awake@2", "x.OnEnable@2", "x.OnDisable@2"}));
    events.clear();
    r->SetEnabled(true);
    app.RunFrames(1);
    // OnEnable comes at once and still carries frame 4; Start waits for frame 5. Awake is not
    // repeated, as it ran at the first activation.
    EXPECT_EQ(events, (std::vector<std::string>{"x.OnEnable@4", "x.Start@5", "x.Update@5", "x.LateUpdate@5"}));
}

TEST_F(FrameLoopTest, DestroyingAParentDisablesTheWholeTreeBeforeDestroyingIt) {
    auto* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>("p");
    // Adding the child second and below the parent fixes the expected order: parent first, in both
    // passes.
    GameObject::Create("c", parent->transform())->AddComponent<Recorder>("c");
    app.RunFrames(1);
    events.clear();
    Object::Destroy(parent);
    app.RunFrames(1);
    // Destroyed between frames: no phase of frame 2 runs for the tree.
    EXPECT_EQ(events, (std::vector<std::string>{"p.OnDisable@2", "c.OnDisable@2", "p.OnDestroy@2", "c.OnDestroy@2"}));
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

// The tree is destroyed as it stood when Destroy was called: a child moved out of it before the
// removal goes with it instead of staying behind, destroyed but never removed.
TEST_F(FrameLoopTest, AChildMovedOutOfADestroyedTreeIsStillRemoved) {
    auto* parent = GameObject::Create("p");
    auto* keeper = GameObject::Create("keeper");
    // Held by a Ref, because the last checks ask for the child after it has been removed.
    Ref<GameObject> child(GameObject::Create("c", parent->transform()));
    child->AddComponent<Recorder>("c");
    app.RunFrames(1);
    events.clear();
    Object::Destroy(parent);
    // Moved after Destroy but before the frame that carries it out. A removal that just walked the
    // parent's children at that point would miss it.
    child->transform()->SetParent(keeper->transform());
    app.RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable@2", "c.OnDestroy@2"}));
    EXPECT_FALSE(child) << "its Ref reads null after the frame";
    EXPECT_EQ(keeper->transform()->childCount(), 0);
}

TEST_F(FrameLoopTest, DelayedDestroyWaitsForGameTime) {
    Ref<GameObject> go(GameObject::Create("later"));
    Object::Destroy(go.get(), 0.5f);
    // 120 frames are 2 s, four times the delay, so a Destroy that never came would end the loop
    // and not hang it. The upper bound of 0.55 s below allows three frames of 1/60 s beyond the
    // delay.
    app.RunUntil([&] { return !go; }, 120);
    EXPECT_GE(Time::time(), 0.5f);
    EXPECT_LT(Time::time(), 0.55f);
}

TEST_F(FrameLoopTest, TemplatesWakeTheirTreeOnlyWhenItIsComplete) {
    Templates::Register("Pair", [](Transform* parent) {
        auto* root = GameObject::Create("pair", parent);
        root->AddComponent<Recorder>("root");
        GameObject::Create("inner", root->transform())->AddComponent<Recorder>("inner");
        // Logged while the builder is still running: Awake entries before it would mean that a
        // component woke in a half-built tree, where the inner object might not exist yet.
        events.push_back("built");
        return root;
    });
    GameObject* made = Templates::Instantiate("Pair");
    EXPECT_EQ(events, (std::vector<std::string>{"built", "root.Awake@0", "root.OnEnable@0", "inner.Awake@0",
                                                "inner.OnEnable@0"}));
    EXPECT_NE(made->transform()->Find("inner"), nullptr);
    // An unregistered name is an error of the caller and throws instead of returning null.
    EXPECT_THROW(Templates::Instantiate("Missing"), std::logic_error);
}

TEST_F(FrameLoopTest, SceneLoadReplacesAllButPersistentObjects) {
    SceneManager::Register("One", [] { GameObject::Create("one")->AddComponent<Recorder>("one"); });
    SceneManager::Register("Two", [] { GameObject::Create("two")->AddComponent<Recorder>("two"); });
    auto* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Recorder>("keeper");
    // Marks the object to survive both loads below; without it, keeper would go with the scene it
    // was made in.
    SceneManager::DontDestroyOnLoad(keeper);
    SceneManager::LoadScene("One");
    app.RunFrames(1);
    EXPECT_NE(GameObject::Find("one"), nullptr);
    events.clear();
    SceneManager::LoadScene("Two");
    EXPECT_NE(GameObject::Find("one"), nullptr);  // takes effect next frame
    app.RunFrames(1);
    EXPECT_EQ(GameObject::Find("one"), nullptr);
    EXPECT_NE(GameObject::Find("two"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "Two");
    // The old scene goes before the new one wakes; the new one wakes before anything starts.
    const std::vector<std::string> head(events.begin(), events.begin() + 5);
    // Just the first five entries are compared, since the updates of keeper and two follow. That
    // keeper is not among them also shows that it was neither disabled nor started again.
    EXPECT_EQ(head, (std::vector<std::string>{"one.OnDisable@2", "one.OnDestroy@2", "two.Awake@2", "two.OnEnable@2",
                                              "two.Start@2"}));
}

TEST_F(FrameLoopTest, TimeAdvancesByTheFixedStepAndScalesWithTimeScale) {
    app.RunFrames(1);
    EXPECT_EQ(Time::deltaTime(), 0.0f);  // the first frame's interval is 0
    app.RunFrames(60);
    // A tolerance, because 60 additions of 1/60 in floating point need not give exactly 1.
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
    Time::SetTimeScale(0.5f);
    app.RunFrames(60);
    EXPECT_NEAR(Time::time(), 1.5f, 1e-4);
    // The 120 steps since the first frame count in full here, while time() took the last 60 at
    // half: 1 + 0.5 against 1 + 1.
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
}

TEST_F(FrameLoopTest, PostedCallbacksRunOnTheMainThreadNextFrame) {
    int ran = 0;
    // join() returns after Post has been called, so the next check cannot pass just because the
    // thread was late.
    std::thread([&] { app.runtime().Post([&] { ++ran; }); }).join();
    EXPECT_EQ(ran, 0);
    app.RunFrames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(FrameLoopTest, ApplicationPauseAndFocusReachActiveBehaviours) {
    // Counts no frames and keeps its own list, so the lifecycle entries of Recorder stay out of
    // the comparison.
    struct Listener : Behaviour {
        std::vector<std::string> heard;
        void OnApplicationPause(bool p) override { heard.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { heard.push_back(f ? "focus" : "blur"); }
    };
    auto* listener = GameObject::Create("l")->AddComponent<Listener>();
    // Both changes are made before one frame and delivered in it, pause before focus.
    app.backend().SetPaused(true);
    app.backend().SetFocused(false);
    app.RunFrames(1);
    app.backend().SetPaused(true);  // unchanged: no second notification
    app.RunFrames(1);
    app.backend().SetPaused(false);
    app.RunFrames(1);
    // The repeated pause left no entry, and there is no "focus" because the window never got it
    // back.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"pause", "blur", "resume"}));
}

}  // namespace
