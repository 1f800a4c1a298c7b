#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/SdlWindowTest.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using korvane::test::TempDir;

struct Notifications : Behaviour {
    std::vector<std::string> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
};

class SdlBackendTest : public korvane::test::SdlWindowTest {
protected:
    void Mouse(Uint32 type, int x, int y) { korvane::test::PushMouse(sdl->window(), type, x, y); }
    void Window(Uint8 event) { korvane::test::PushWindowEvent(sdl->window(), event); }
    const Touch& OnlyTouch() {
        EXPECT_EQ(Input::touchCount(), 1);
        return Input::GetTouch(0);
    }
};

TEST_F(SdlBackendTest, TheLeftMouseButtonIsFingerZero) {
    ASSERT_EQ(Screen::width(), 320);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 80);  // window coordinates run from the top
    runtime->RunFrame();
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Began);
    EXPECT_EQ(OnlyTouch().fingerId, 0);
    EXPECT_EQ(OnlyTouch().position, Vector2(100, 400));
    EXPECT_EQ(OnlyTouch().deltaPosition, Vector2::zero);

    Mouse(SDL_MOUSEMOTION, 110, 70);
    runtime->RunFrame();
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Moved);
    EXPECT_EQ(OnlyTouch().deltaPosition, Vector2(10, 10));

    runtime->RunFrame();
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Stationary);

    Mouse(SDL_MOUSEBUTTONUP, 110, 70);
    runtime->RunFrame();
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Ended);
    EXPECT_EQ(OnlyTouch().position, Vector2(110, 410));
    runtime->RunFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // A click inside one frame begins in it and ends in the next.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    Mouse(SDL_MOUSEBUTTONUP, 5, 5);
    runtime->RunFrame();
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Began);
    runtime->RunFrame();
    EXPECT_EQ(OnlyTouch().phase, TouchPhase::Ended);
    runtime->RunFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlBackendTest, QuickClicksKeepEveryPhaseInOrder) {
    // Finger 0's phase in each of the next frames: Began, Moved, Stationary, Ended, or - for no touch.
    auto phases = [&](int frames) {
        std::string seen;
        for (int i = 0; i < frames; ++i) {
            runtime->RunFrame();
            seen += Input::touchCount() == 0 ? '-' : "BMSEC"[int(OnlyTouch().phase)];
        }
        return seen;
    };
    // Released and pressed again inside one frame while held: the old touch ends, then a new one begins.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    EXPECT_EQ(phases(1), "B");
    Mouse(SDL_MOUSEBUTTONUP, 5, 5);
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    EXPECT_EQ(phases(3), "EBS");
    Mouse(SDL_MOUSEBUTTONUP, 5, 5);
    EXPECT_EQ(phases(2), "E-");

    // A click inside one frame, then a press in the next: the first click ends before the press begins.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    Mouse(SDL_MOUSEBUTTONUP, 5, 5);
    EXPECT_EQ(phases(1), "B");
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    EXPECT_EQ(phases(3), "EBS");
    Mouse(SDL_MOUSEBUTTONUP, 5, 5);
    EXPECT_EQ(phases(2), "E-");

    // Two whole clicks inside one frame are two taps.
    for (int i = 0; i < 2; ++i) {
        Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
        Mouse(SDL_MOUSEBUTTONUP, 5, 5);
    }
    EXPECT_EQ(phases(5), "BEBE-");
}

TEST_F(SdlBackendTest, TouchScreenFingersGetSmallIdsAndPhases) {
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;  // 0..1 across the window, y from the top
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 7002, 0.75f, 0.25f);
    runtime->RunFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(80, 240));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(240, 360));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    finger(SDL_FINGERMOTION, 7002, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 7001, 0.25f, 0.5f);
    runtime->RunFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(0, -120));

    // The freed id 0 goes to the next finger; the held one keeps id 1.
    finger(SDL_FINGERDOWN, 7003, 0.5f, 0.5f);
    runtime->RunFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

// A system may hand a lifted finger's id to the next touch at once (the same slot); when both
// arrive inside one frame, the lifted touch must still end instead of vanishing while held.
TEST_F(SdlBackendTest, AnSdlFingerIdReusedInsideOneFrameKeepsBothTouches) {
    auto finger = [&](Uint32 type, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 42;
        e.tfinger.x = x;
        e.tfinger.y = 0.5f;
        SDL_PushEvent(&e);
    };
    // Each frame's touches as "id:phase" (B, M, S, E, C), in the order reported.
    auto frame = [&] {
        runtime->RunFrame();
        std::string seen;
        for (const Touch& t : Input::touches()) seen += std::to_string(t.fingerId) + "BMSEC"[int(t.phase)] + " ";
        return seen;
    };
    struct Case {
        const char* name;
        bool firstSeenBeforeReuse;  // the first touch was reported once before its id came back
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"lifted and touched again in one frame", true, {"0E 1B ", "1S ", "1E ", ""}},
        {"touched, lifted and touched again in one frame", false, {"0B 1B ", "0E 1S ", "1E ", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finger(SDL_FINGERDOWN, 0.25f);
        if (c.firstSeenBeforeReuse) {
            ASSERT_EQ(frame(), "0B ");
        }
        finger(SDL_FINGERUP, 0.25f);
        finger(SDL_FINGERDOWN, 0.75f);
        ASSERT_EQ(frame(), c.frames[0]);
        ASSERT_EQ(frame(), c.frames[1]);
        finger(SDL_FINGERUP, 0.75f);  // reaches the touch that is down, not the lifted one
        EXPECT_EQ(frame(), c.frames[2]);
        EXPECT_EQ(frame(), c.frames[3]);
    }
}

TEST_F(SdlBackendTest, KeysTextFocusAndMinimising) {
    auto* listener = GameObject::Create("Listener")->AddComponent<Notifications>();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = sdl->window().id();
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = sdl->window().id();
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "かな");
    SDL_PushEvent(&text);
    runtime->RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(Input::inputString(), "かな");
    runtime->RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::inputString(), "");

    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);  // no change: no second notice
    Window(SDL_WINDOWEVENT_MINIMIZED);
    runtime->RunFrame();
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    runtime->RunFrame();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

// A replay in the window: the recording's touches and frame times stand for the player's, whose
// clicks go nowhere; Escape stops the replay.
TEST_F(SdlBackendTest, AReplaySourceDeliversTheRecordingAndEscapeStopsIt) {
    runtime->RunFrames(2);
    engine::HeadlessBackend source(1.0 / 60, engine::Screen::width(), engine::Screen::height());
    std::string error;
    auto script = engine::InputScript::Parse(
        "0 frame 0.25\n"
        "0.25 frame 0.125\n"
        "0.25 touch 4 began 10 20\n",
        &error);
    ASSERT_TRUE(script) << error;
    source.SetFrameSchedule(script->frames);
    source.SetScript(*script);
    source.StartClockAt(runtime->frameClockSeconds());
    sdl->SetReplaySource(&source);
    korvane::test::PushMouse(sdl->window(), SDL_MOUSEBUTTONDOWN, 5, 5);
    runtime->RunFrame();
    EXPECT_EQ(engine::Time::unscaledDeltaTime(), 0.25f);
    EXPECT_EQ(engine::Input::touchCount(), 0) << "the player's click is not the recording's";
    runtime->RunFrame();
    EXPECT_EQ(engine::Time::unscaledDeltaTime(), 0.125f);
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 4);
    EXPECT_FALSE(sdl->replayStopped());
    korvane::test::PushKey(sdl->window(), SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    runtime->RunFrame();
    EXPECT_TRUE(sdl->replayStopped());
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Escape)) << "Escape stops the replay, not the game";
    sdl->SetReplaySource(nullptr);
}

}  // namespace
}  // namespace engine
