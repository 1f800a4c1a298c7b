#pragma once
#include <SDL.h>

#include <cstdint>

#include "engine/backends/sdl/SdlWindow.h"

namespace korvane::test {

// Events for a window as SDL reports them from the system, queued for the backend's next frame.
// Mouse positions are window coordinates, from the top left.
inline void PushMouse(const engine::SdlWindow& window, uint32_t type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window.id();
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = window.id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// A key as SDL reports it: the physical key (`code`) with the modifiers held (`mod`).
inline void PushKey(const engine::SdlWindow& window, uint32_t type, SDL_Scancode code, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window.id();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

inline void PushWindowEvent(const engine::SdlWindow& window, uint8_t event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window.id();
    e.window.event = event;
    SDL_PushEvent(&e);
}

}  // namespace korvane::test
