#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/backends/headless/InputScript.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/video/VideoPlayer.h"
#include "game/platform/StreamPlayer.h"
#include "game/video/RawImageVideoScreen.h"
#include "game/video/SmoothedVideoClock.h"

namespace korvane {

// The play clock. Wraps the stream player on the same object (add it first) and derives from the
// video's time the one value every note is timed against, `adjustedSec`: the video time
// smoothed by frame time (SmoothedVideoClock), plus the player's timing adjustment (`adjustFrame`
// frames of 1/60 s) and the device offset of the build (`deviceAdjustSec`). It also prepares the
// video while the loading panel shows progress, starts it at normal or half speed, pauses,
// resumes, seeks and stops it.
//
// The clock is stepped once per frame before any behaviour's Update (FramePhase::BeforeUpdate), so
// every reader sees this frame's time whatever the order in which the objects were made.
//
// The loading panel, the play session and the beat generator reach it through `seams`, set by
// the scene that builds them; an unset seam is skipped (the session's pause falls back to the
// engine time scale).
class TubePlayer : public engine::Behaviour {
public:
    // The loading panel: its progress bar and its play buttons (which call OnPlay with 1 or 0.5).
    struct LoadingPanelSeam {
        std::function<float()> ratio;
        std::function<void(float)> setRatio;
        std::function<void(std::function<void(float)>)> showPlayButtons;
        // Why the video did not prepare; `final` when no retry can help (a file that cannot be decoded).
        std::function<void(const std::string& reason, bool final)> showFailure;
    };
    struct Seams {
        LoadingPanelSeam loadingPanel;
        // GameBehaviour.SetPause(pause, speed): the whole game runs at `speed`.
        std::function<void(bool, float)> setGamePause;
        // The beat generator's Play(vid, onReady) for plays that generate their sheet.
        std::function<void(const std::string&, std::function<void()>)> analyzerPlay;
        // Uniform 0 to 1 for the retry interval; by default the shared Rand.
        std::function<float()> randomFU;
        // Sees every reading of the video the clock takes (its position and state), and may
        // replace it: a recording writes them down, a replay gives back the recorded ones.
        std::function<void(engine::VideoReading&)> readVideo;
        // The play has started at this speed (the end of OnPlay).
        std::function<void(float)> playStarted;
    };

    // The build setting of the device offset, seconds added to the play time: a latency correction
    // for a platform whose player time runs ahead of what is heard. The engine's video clock follows
    // the sound the listener hears, so it is 0 unless a build says otherwise.
    static constexpr std::string_view deviceAdjustSetting = "deviceAdjustSec";

    static TubePlayer* I;

    engine::Ref<RawImageVideoScreen> rawImageVideoScreen;  // optional: the picture of the play
    bool autoPlayVid = false;
    Seams seams;
    std::string videoID;
    engine::Ref<StreamPlayer> youtubePlayer;
    engine::Ref<engine::VideoPlayer> vPlayer;
    engine::Ref<engine::VideoPlayer> aPlayer;
    engine::Ref<engine::VideoPlayer> vp;
    float adjustedSec = 0;
    SmoothedVideoClock videoClock;  // `sec`: the smoothed video time, before the adjustments
    float deviceAdjustSec = 0;      // read from the build settings when the object wakes
    // The player's timing adjustment, frames of 1/60 s (-15 to 15): read from the save store when
    // the play starts (PlayVideo), then set by whoever changes it (the pause panel).
    int adjustFrame = 0;
    bool playStarted = false;  // OnPlay has started the video

    void PlayVideo(const std::string& vid, bool analyzePlay);
    void ReadyToPlay();
    void OnPlay(float speed);
    void SetPause(bool flag);
    bool GetPause() const;
    void Seek(float deltaTime, bool warp);
    void Stop();
    float UpdateAdjustedSec(float vsec);

    void Awake() override;
    void OnDestroy() override;

private:
    // The frame's step of the clock (see above).
    void StepClock();
    engine::Coroutine Prepare();
    void TakePlayers();
    float Ratio() const;
    // The followed player's position and state, through the readVideo seam.
    engine::VideoReading Read(const engine::VideoPlayer& player, float sec);
    void SetRatio(float ratio);

    int clockHook_ = 0;
    int playFrame_ = -1;  // the frame OnPlay ran in
};

}  // namespace korvane
