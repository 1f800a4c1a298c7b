#pragma once
#include "game/Engine.h"

namespace korvane {

class GMXNotes;

// The floor pattern under the playfield: it moves toward the camera at the note speed and jumps back
// by `oneSize` each time it has moved that far, so its lines flow with the notes.
class GMXLoopFloor : public Behaviour {
public:
    GMXNotes* gmxNotes = nullptr;
    float oneSize = 10;  // length of one repeat of the pattern; 10 when not positive

    void Start() override;
    void Update() override;
};

}  // namespace korvane
