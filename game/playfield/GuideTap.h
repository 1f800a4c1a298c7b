#pragma once
#include "engine/ui/Text.h"
#include "game/Engine.h"

namespace korvane {

// A guide text ("tap!", "hold!") that blinks for 120 frames when shown.
class GuideTap : public Behaviour {
public:
    Text* textGuide = nullptr;  // its own text
    int frame = 0;

    // False when there is no text or it is already showing (the blink is not restarted).
    bool Show();
    bool showing() const { return textGuide && textGuide->enabled(); }

    void Start() override;
    void Update() override;
};

}  // namespace korvane
