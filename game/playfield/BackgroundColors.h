#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "game/Engine.h"

namespace korvane {

// Fades its renderer's material colour to `colors[targetColorIndex]`, the rest of the way spread over
// the time left of the change: a change always lands on its colour when its time is up.
class BackgroundColors : public Behaviour {
public:
    static constexpr float changeSec = 2;

    std::vector<Color> colors;
    int targetColorIndex = -1;  // none chosen yet
    float changeTimeLeft = 0;

    // Selects `index` modulo the number of colours over 2 s, unless it is the current target.
    void ChangeColor(int index);
    Color color() const;

    void Start() override;
    void Update() override;

private:
    Renderer* renderer_ = nullptr;
};

}  // namespace korvane
