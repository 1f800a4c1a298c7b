#pragma once
#include <functional>

namespace korvane {

// The sound effects the common dialogs play. The dialogs sit below the sound service in the folder
// order, so the service plugs itself in here when it starts, in one line:
//     UiSound::player = [](UiSound::Effect e, float volume, float pitch) { ... play the matching SE ... };
// Until then the calls do nothing.
class UiSound {
public:
    enum class Effect { OK, Error };

    static inline std::function<void(Effect, float volume, float pitch)> player;
    // Called where a screen needs the sound service to exist (the network dialog). It has to work
    // before the service exists, so it is set where the game starts up (RegisterScenes), not by
    // the service when it wakes.
    static inline std::function<void()> ensureService;

    static void Play(Effect effect, float volume = 1, float pitch = 1) {
        if (player) player(effect, volume, pitch);
    }
    static void EnsureService() {
        if (ensureService) ensureService();
    }
};

}  // namespace korvane
