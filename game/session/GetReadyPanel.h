#pragma once
#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Text;
}

namespace korvane {

// The countdown 3, 2, 1 before a continued play resumes (layout "GetReadyPanel"). The game stays
// paused through the pause flag while the countdown's own time runs at time scale 1.
class GetReadyPanel : public LayoutBehaviour {
public:
    static constexpr float countDownFrom = 3.0f;

    Text* textCounter = nullptr;
    float countDownSec = countDownFrom;

    static void Register();
    static GetReadyPanel* Create();

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace korvane
