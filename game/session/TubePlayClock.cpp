#include "game/session/TubePlayClock.h"

#include "game/services/Util.h"

namespace korvane {

float TubePlayClock::VideoTime() const {
    const engine::VideoPlayer* vp = Player();
    return vp ? Util::Time(vp) : 0.0f;
}

float TubePlayClock::VideoLength() const {
    const engine::VideoPlayer* vp = Player();
    return vp ? Util::TotalTime(vp) : 0.0f;
}

bool TubePlayClock::IsVideoEnded() const {
    const engine::VideoPlayer* vp = Player();
    // A player that fails while the loading panel waits is retried; once the play has started
    // nothing opens it again.
    return vp && tubePlayer_->playStarted && (vp->isFinished() || vp->isFailed());
}

bool TubePlayClock::IsVideoPaused() const {
    const engine::VideoPlayer* vp = Player();
    return vp && vp->isPaused();
}

}  // namespace korvane
