// Ctrl+Q through the real SDL event queue, where a quick press can bring Control down and up
// again between two frames, together with the Q.
#include "game/services/QuitShortcut.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/SdlWindowTest.h"

namespace korvane::test {
namespace {

class QuitShortcutTest : public SdlWindowTest {};

TEST_F(QuitShortcutTest, ControlAndQWithinOneFrameQuitButQAloneDoesNot) {
    QuitShortcut::Ensure();
    runtime->RunFrame();
    PushKey(sdl->window(), SDL_KEYDOWN, SDL_SCANCODE_Q);
    PushKey(sdl->window(), SDL_KEYUP, SDL_SCANCODE_Q);
    runtime->RunFrame();
    EXPECT_FALSE(engine::Application::quitCalled());

    PushKey(sdl->window(), SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    PushKey(sdl->window(), SDL_KEYDOWN, SDL_SCANCODE_Q, KMOD_LCTRL);
    PushKey(sdl->window(), SDL_KEYUP, SDL_SCANCODE_Q, KMOD_LCTRL);
    PushKey(sdl->window(), SDL_KEYUP, SDL_SCANCODE_LCTRL);
    runtime->RunFrame();
    EXPECT_TRUE(engine::Application::quitCalled());
}

}  // namespace
}  // namespace korvane::test
