/*
 * Steps a video position by frame time. A pause leaves playing_ set, so lifting it resumes from
 * the same position, while an ended clock stands still until Play is called.
 */
#include "game/session/ScriptedPlayClock.h"

namespace korvane {

void ScriptedPlayClock::Play(float fromSec) {
    videoSec_ = fromSec;
    playing_ = true;
    paused_ = false;
    ended_ = false;
}

void ScriptedPlayClock::Update() {
    if (!playing_ || paused_) return;
    videoSec_ += Time::deltaTime();
    // A real video stops at its end.
    if (videoLength > 0 && videoSec_ >= videoLength) {
        videoSec_ = videoLength;
        playing_ = false;
        ended_ = true;
    }
}

}  // namespace korvane
