#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/video/VideoPlayer.h"
#include "game/platform/StreamPlayer.h"
#include "game/video/RawImageVideoScreen.h"

namespace korvane {

// The play clock. Wraps the stream player on the same object (add it first) and derives from the
// video's time the one value every note is timed against, `adjustedSec`: the video time
// smoothed by frame time, plus the player's timing adjustment ("adjustFrame" frames of 1/60 s)
// and a fixed device latency of -0.2 s. It also prepares the video while the loading panel
// shows progress, starts it at normal or half speed, pauses, resumes, seeks and stops it.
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
    };

    static constexpr float ragAdjustRange = 0.1f;
    static constexpr float ragAdjustRatio = 0.25f;
    static constexpr float deviceAdjustSec = -0.2f;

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
    float sec = 0;
    float prevTime = 0;

    void PlayVideo(const std::string& vid, bool analyzePlay);
    void ReadyToPlay();
    void OnPlay(float speed);
    void SetPause(bool flag);
    bool GetPause() const;
    void Seek(float deltaTime, bool warp);
    void Stop();
    float UpdateAdjustedSec(float vsec);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Coroutine Prepare();
    void TakePlayers();
    float Ratio() const;
    void SetRatio(float ratio);
};

}  // namespace korvane
