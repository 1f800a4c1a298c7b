// The SDL backend's device services under the offscreen driver: SDL's clipboard, rumble of virtual
// game controllers attached while the game runs, and the fullscreen keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Gamepads.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/SdlWindowTest.h"
#include "tests/support/VirtualGamepad.h"

namespace engine {
namespace {

using korvane::test::TempDir;
using VirtualPad = korvane::test::VirtualGamepad;

class SdlDeviceServicesTest : public korvane::test::SdlWindowTest {
protected:
    void PushKey(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        korvane::test::PushKey(sdl->window(), type, code, mod);
    }
};

TEST_F(SdlDeviceServicesTest, ClipboardTextGoesThroughSdl) {
    // The offscreen driver has no system clipboard; SDL keeps the text itself, and that is what is read.
    Application::SetClipboardText("I made my Beat!\nかな");
    char* fromSdl = SDL_GetClipboardText();
    EXPECT_STREQ(fromSdl, "I made my Beat!\nかな");
    SDL_free(fromSdl);
    ASSERT_EQ(SDL_SetClipboardText("from elsewhere"), 0);
    EXPECT_EQ(Application::GetClipboardText(), "from elsewhere");
    Application::SetClipboardText("");
    EXPECT_EQ(Application::GetClipboardText(), "");
}

TEST_F(SdlDeviceServicesTest, GamepadsAttachedWhileRunningRumbleUntilTheyGo) {
    runtime->RunFrame();
    EXPECT_EQ(Gamepads::count(), 0);
    Gamepads::Rumble(0.6f, 0.6f, 200);  // no gamepad: nothing, no failure

    VirtualPad first, second;
    ASSERT_GE(first.deviceIndex, 0) << SDL_GetError();
    ASSERT_GE(second.deviceIndex, 0) << SDL_GetError();
    runtime->RunFrame();  // the backend opens them as their arrival is polled
    ASSERT_EQ(Gamepads::count(), 2);

    Gamepads::Rumble(0.6f, 0.6f, 200);
    Gamepads::Rumble(2.0f, -1.0f, 100);  // strengths clamped to 0..1
    for (const VirtualPad* pad : {&first, &second}) {
        // SDL hands the motors the starts only; the durations run out inside SDL.
        ASSERT_EQ(pad->seen.size(), 2u);
        EXPECT_EQ(pad->seen[0].low, 39321);  // 0.6 of 65535
        EXPECT_EQ(pad->seen[0].high, 39321);
        EXPECT_EQ(pad->seen[1].low, 65535);
        EXPECT_EQ(pad->seen[1].high, 0);
    }

    first.Detach();
    runtime->RunFrame();
    EXPECT_EQ(Gamepads::count(), 1);
    Gamepads::Rumble(0.6f, 0.6f, 50);
    EXPECT_EQ(second.seen.size(), 3u);
    EXPECT_EQ(first.seen.size(), 2u);
    runtime.reset();  // the backend closes its controllers while the pads still exist
}

TEST_F(SdlDeviceServicesTest, F11AndAltEnterToggleFullscreenAndNeverReachTheGame) {
    ASSERT_FALSE(sdl->window().IsFullscreen());
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
    runtime->RunFrame();
    EXPECT_TRUE(sdl->window().IsFullscreen());
    EXPECT_FALSE(Input::anyKeyDown());
    // Held, the key repeats: no second toggle.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.windowID = sdl->window().id();
    repeat.key.repeat = 1;
    repeat.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&repeat);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F11);
    runtime->RunFrame();
    EXPECT_TRUE(sdl->window().IsFullscreen());
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::F11));

    // Alt reaches the game (it is an ordinary key there); the Enter pressed with it does not.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    runtime->RunFrame();
    EXPECT_FALSE(sdl->window().IsFullscreen());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftAlt));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    // Released after Alt, Enter is still the window's.
    PushKey(SDL_KEYUP, SDL_SCANCODE_LALT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN);
    runtime->RunFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Return));

    // Enter alone is the game's.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    runtime->RunFrame();
    EXPECT_FALSE(sdl->window().IsFullscreen());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
}

}  // namespace
}  // namespace engine
