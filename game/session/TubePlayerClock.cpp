/*
 * Answers play clock queries from a TubePlayer it does not own. The pointer is used unchecked, so
 * it must be non-null and outlive the clock.
 */
#include "game/session/TubePlayerClock.h"

#include "engine/video/VideoPlayer.h"
#include "game/video/TubePlayer.h"
#include "game/video/YoutubePlayerExtension.h"

namespace korvane {

float TubePlayerClock::AdjustedSec() const { return tube_->adjustedSec; }

float TubePlayerClock::VideoTime() const {
    return static_cast<float>(YoutubePlayerExtension::Time(tube_->youtubePlayer.get()));
}

float TubePlayerClock::VideoLength() const {
    return static_cast<float>(YoutubePlayerExtension::TotalTime(tube_->youtubePlayer.get()));
}

bool TubePlayerClock::IsVideoPaused() const { return tube_->GetPause(); }

}  // namespace korvane
