#include "game/playfield/GMXLoopFloor.h"

#include <cmath>

#include "game/playfield/GMXNotes.h"

namespace korvane {

void GMXLoopFloor::Start() {
    if (oneSize <= 0) oneSize = 10;
}

void GMXLoopFloor::Update() {
    if (!gmxNotes) return;
    Vector3 p = transform()->position();
    // fmod keeps the sign of its first argument.
    p.z = std::fmod(-(gmxNotes->noteSpeed * Game::Sec()), oneSize) + oneSize * 10;
    transform()->SetPosition(p);
}

}  // namespace korvane
