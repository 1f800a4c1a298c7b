#pragma once

namespace korvane {

// What a play needs of its video clock. The video clock of a play implements it; tests and benchmarks
// use ScriptedPlayClock. Values are read many times per frame and must be stored, not computed.
class PlayClock {
public:
    virtual ~PlayClock() = default;
    // The play time of every timing decision, seconds: the smoothed video time with the device
    // offset of the build and the player's timing adjustment.
    virtual float AdjustedSec() const = 0;
    // The video player's own playback position and total length, seconds (0 while unknown).
    virtual float VideoTime() const = 0;
    virtual float VideoLength() const = 0;
    virtual bool IsVideoPaused() const = 0;
    // The video of the play has started and played to its end (or its player failed after that):
    // nothing will move the clock any more.
    virtual bool IsVideoEnded() const = 0;
};

}  // namespace korvane
