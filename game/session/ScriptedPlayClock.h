#pragma once
#include "game/Engine.h"
#include "game/session/PlayClock.h"

namespace korvane {

// A video clock without a video: from Play() on, the "video" advances by the scaled frame time in
// every Update, so it follows pauses and half speed as a real video does, and a headless run is
// reproducible to the bit. Put it in the scene before the objects that read it, so that they see
// this frame's time.
class ScriptedPlayClock : public Behaviour, public PlayClock {
public:
    float videoLength = 0;  // seconds; 0 = unknown
    float adjustSec = 0;    // added to the video time to give the play time

    void Play(float fromSec = 0);
    void SetPause(bool flag) { paused_ = flag; }
    // Moves the video by deltaSec; the play time follows at once.
    void Seek(float deltaSec) { videoSec_ += deltaSec; }
    bool playing() const { return playing_; }

    float AdjustedSec() const override { return videoSec_ + adjustSec; }
    float VideoTime() const override { return videoSec_; }
    float VideoLength() const override { return videoLength; }
    bool IsVideoPaused() const override { return paused_; }
    bool IsVideoEnded() const override { return ended_; }

    void Update() override;

private:
    float videoSec_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool ended_ = false;  // stopped at videoLength
};

}  // namespace korvane
