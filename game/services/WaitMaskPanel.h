#pragma once
#include <array>
#include <string>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Text;
}

namespace korvane {

// A mask over the whole screen with animated dots (layout "PanelWaitMask"), shown while a request
// runs: it takes every touch and key, and has no close button. Its creator removes it, or it
// removes itself after a time in real time, so a paused game (time scale 0) does not keep it up.
class WaitMaskPanel : public LayoutBehaviour {
public:
    static constexpr const char* layout = "PanelWaitMask";

    Text* text = nullptr;
    std::array<std::string, 3> dots{".", "..", "..."};

    static void Register();

    // `timeForDestroy` > 0: the mask removes itself after that many seconds of real time; 0 (or
    // less): it stays until its creator destroys it. Null (with a debug log line) when the scene has
    // no "Canvas".
    static WaitMaskPanel* Create(float timeForDestroy);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowDots();
};

}  // namespace korvane
