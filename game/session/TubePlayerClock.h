#pragma once
#include "game/session/PlayClock.h"

namespace korvane {

class TubePlayer;

// The play clock of a real play: the video clock's adjusted seconds, and the raw time, length and
// pause state of its precise player.
class TubePlayerClock : public PlayClock {
public:
    explicit TubePlayerClock(TubePlayer* tube) : tube_(tube) {}
    float AdjustedSec() const override;
    float VideoTime() const override;
    float VideoLength() const override;
    bool IsVideoPaused() const override;

private:
    TubePlayer* tube_;
};

}  // namespace korvane
