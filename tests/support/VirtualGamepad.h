#pragma once
#include <SDL.h>

#include <vector>

namespace korvane::test {

// A virtual SDL game controller, attached for the life of the object (or until Detach), that
// records every rumble SDL hands its motors: the start, and the (0, 0) SDL sends when it runs out.
class VirtualGamepad {
public:
    struct Rumble {
        Uint16 low;
        Uint16 high;
        Uint32 ticks;  // SDL_GetTicks() when it arrived
    };

    VirtualGamepad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Korvane test pad";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualGamepad*>(self)->seen.push_back({low, high, SDL_GetTicks()});
            return 0;
        };
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualGamepad() { Detach(); }
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    void Detach() {
        if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
        deviceIndex = -1;
    }

    int deviceIndex = -1;  // negative when SDL refused it (SDL_GetError says why)
    std::vector<Rumble> seen;
};

}  // namespace korvane::test
