#pragma once
#include <set>
#include <string>

#include "engine/core/Ref.h"
#include "game/platform/StreamPlayer.h"
#include "game/platform/StreamSources.h"
#include "game/platform/YtDlp.h"

namespace korvane {

// The stream player of the game. A watch address is resolved without blocking the frame loop:
// first the video library and the bundled demo videos (VideoLibrary), then yt-dlp as a child
// process whose answer is read once per frame (its path is the setting "ytDlpPath", its time
// limit in real time "ytDlpTimeoutSec"; a run still going when the player stops, resolves
// another address or goes away is killed). A muxed stream plays on the picture player alone; separate streams play
// the picture on the picture player, following the clock of the sound player.
//
// A resolution that fails (no network, an unknown id, no yt-dlp) leaves the players unprepared,
// like a stream that is still loading, so a caller's retry loop simply goes on; each reason is
// logged once per video, however often it recurs. A player that fails to open is treated the same
// way: the next retry opens it again, and when its address came from yt-dlp (such addresses
// expire) the retry first asks yt-dlp again.
class YoutubePlayer : public StreamPlayer {
public:
    enum class Resolution { None, Resolving, Resolved, Failed };

    void PreloadVideo(const std::string& watchUrl) override;
    void PlayPreloaded() override;
    void PlayVideo(const std::string& watchUrl) override;
    void Pause() override;
    void Resume() override;
    bool pauseRequested() const override { return pauseRequested_; }
    void Stop() override;
    engine::VideoPlayer* videoPlayer() const override { return videoPlayer_.get(); }
    engine::VideoPlayer* audioPlayer() const override { return audioPlayer_.get(); }
    // The lookup's reason while it has failed, else a player's error; a failure of a file on this
    // machine (the video library, the bundled videos, sources given) is final.
    std::string failureReason() const override;
    bool failureIsFinal() const override;

    // Plays resolved streams (what a resolution ends with; also how a caller plays sources it
    // found itself). With `play` they start as soon as they are prepared.
    void UseSources(const StreamSources& sources, bool play);
    // Stops the picture player. With a sound stream of its own the picture then stays stopped
    // (neither prepared after the sound nor started by a play or resume) until the next sources:
    // for a listener that needs only the sound.
    void StopPicture();

    Resolution resolution() const { return resolution_; }
    const std::string& watchUrl() const { return watchUrl_; }
    const StreamSources& sources() const { return sources_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Resolve(const std::string& watchUrl, bool play);
    void OnResolved(const std::string& watchUrl, bool ok, const StreamSources& sources, const std::string& error,
                    bool final = false);
    void LogOnce(const std::string& videoKey, const std::string& reason);
    void CancelPending();
    // A player opened from yt-dlp's addresses failed, so they are worth resolving again.
    bool ResolvedStreamFailed() const;
    bool separateSound() const { return !sources_.soundUrl.empty(); }

    engine::Ref<engine::VideoPlayer> videoPlayer_;
    engine::Ref<engine::VideoPlayer> audioPlayer_;
    std::string watchUrl_;
    StreamSources sources_;
    Resolution resolution_ = Resolution::None;
    std::string resolveError_;           // why the latest lookup failed
    bool resolveFailedFinally_ = false;  // yt-dlp could not be started at all
    bool playWhenPrepared_ = false;
    bool pauseRequested_ = false;
    bool pictureStopped_ = false;                 // see StopPicture
    float syncedSpeed_ = 1.0f;                    // the speed both players had after the last frame
    YtDlp ytDlp_;                                 // the run in flight while Resolving
    static inline std::set<std::string> logged_;  // video + reason pairs already logged
};

}  // namespace korvane
