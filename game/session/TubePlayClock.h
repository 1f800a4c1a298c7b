#pragma once
#include "engine/core/Ref.h"
#include "game/session/PlayClock.h"
#include "game/video/TubePlayer.h"

namespace korvane {

// The play clock of a real play: the video clock's adjusted seconds, and the position, length and
// pause state of the player it follows. Without a video clock (or before it has a player) it reads 0,
// an unknown length, not paused and not ended.
class TubePlayClock : public PlayClock {
public:
    explicit TubePlayClock(TubePlayer* tubePlayer) : tubePlayer_(tubePlayer) {}

    float AdjustedSec() const override { return tubePlayer_ ? tubePlayer_->adjustedSec : 0.0f; }
    float VideoTime() const override;
    float VideoLength() const override;
    bool IsVideoPaused() const override;
    bool IsVideoEnded() const override;

private:
    const engine::VideoPlayer* Player() const { return tubePlayer_ ? tubePlayer_->vp.get() : nullptr; }

    engine::Ref<TubePlayer> tubePlayer_;
};

}  // namespace korvane
