#include "game/platform/YoutubePlayer.h"

#include "engine/app/BuildSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/platform/VideoLibrary.h"
#include "game/platform/YtDlp.h"

namespace korvane {

using engine::VideoPlayer;

void YoutubePlayer::Awake() {
    // One child object per stream, each with its player and the source its sound plays on.
    auto make = [&](const char* name, bool soundOnly) {
        engine::GameObject* child = engine::GameObject::Create(name, transform());
        child->AddComponent<engine::AudioSource>();
        VideoPlayer* player = child->AddComponent<VideoPlayer>();
        player->audioOnly = soundOnly;
        return player;
    };
    videoPlayer_ = make("VideoPlayer", false);
    audioPlayer_ = make("AudioPlayer", true);
}

void YoutubePlayer::PreloadVideo(const std::string& watchUrl) { Resolve(watchUrl, false); }

void YoutubePlayer::PlayVideo(const std::string& watchUrl) { Resolve(watchUrl, true); }

void YoutubePlayer::Resolve(const std::string& watchUrl, bool play) {
    if (!videoPlayer_) return;
    playWhenPrepared_ = play;
    pauseRequested_ = false;
    const bool same = watchUrl == watchUrl_;
    if (same && resolution_ == Resolution::Resolving) return;  // the run in flight answers this too
    if (same && resolution_ == Resolution::Resolved && !ResolvedStreamFailed()) {
        // Already resolved: a retry only re-prepares a player that failed.
        UseSources(sources_, play);
        return;
    }
    // Resolve, or resolve again: a yt-dlp address that failed to open may have expired.
    CancelPending();
    watchUrl_ = watchUrl;
    resolveFailedFinally_ = false;
    const auto id = VideoLibrary::IdOfWatchUrl(watchUrl);
    if (!id) {
        resolution_ = Resolution::Failed;
        resolveError_ = "not a video address";
        LogOnce(watchUrl, "not a video address");
        return;
    }
    if (auto local = VideoLibrary::Find(*id)) {
        OnResolved(watchUrl, true, *local, "");
        return;
    }
    resolution_ = Resolution::Resolving;
    const std::string tool = engine::BuildSettings::GetString("ytDlpPath", "yt-dlp");
    const double timeout = engine::BuildSettings::GetFloat("ytDlpTimeoutSec", 30.0f);
    ytDlp_.Start(tool, watchUrl, timeout);  // answers in a later Update
}

void YoutubePlayer::OnResolved(const std::string& watchUrl, bool ok, const StreamSources& sources,
                               const std::string& error, bool final) {
    resolveFailedFinally_ = !ok && final;
    if (!ok) {
        resolution_ = Resolution::Failed;
        resolveError_ = error;
        LogOnce(watchUrl, error);
        return;
    }
    resolution_ = Resolution::Resolved;
    engine::Debug::Log("YoutubePlayer: " + watchUrl + " found (" + sources.origin + ", " +
                       (sources.soundUrl.empty() ? "one stream)" : "picture and sound)"));
    UseSources(sources, playWhenPrepared_);
}

void YoutubePlayer::UseSources(const StreamSources& sources, bool play) {
    VideoPlayer* picture = videoPlayer_.get();
    VideoPlayer* sound = audioPlayer_.get();
    if (!picture || !sound) return;
    const bool changed = sources.pictureUrl != sources_.pictureUrl || sources.soundUrl != sources_.soundUrl;
    sources_ = sources;
    resolution_ = Resolution::Resolved;
    playWhenPrepared_ = play;
    pictureStopped_ = false;
    if (changed) {
        picture->Stop();
        sound->Stop();
    }
    picture->url = sources.pictureUrl;
    picture->httpHeaders = sources.httpHeaders;
    sound->url = sources.soundUrl;
    sound->httpHeaders = sources.httpHeaders;
    // With a sound stream of its own the picture plays silently on the sound's clock.
    picture->audioOutputMode =
        separateSound() ? VideoPlayer::AudioOutputMode::None : VideoPlayer::AudioOutputMode::AudioSource;
    picture->SetMasterClock(separateSound() ? sound : nullptr);
    // The sound is prepared first and the picture after it (in Update), so a prepared picture
    // player means both are ready to start together.
    if (separateSound()) {
        if (!sound->isPrepared()) sound->Prepare();
        if (picture->isFailed()) picture->Stop();  // opened again in Update once the sound is ready
    } else if (!picture->isPrepared()) {
        picture->Prepare();
    }
}

std::string YoutubePlayer::failureReason() const {
    if (resolution_ == Resolution::Failed) return resolveError_;
    if (resolution_ != Resolution::Resolved) return {};
    const VideoPlayer* picture = videoPlayer_.get();
    const VideoPlayer* sound = audioPlayer_.get();
    if (sound && separateSound() && sound->isFailed()) return sound->error();
    if (picture && picture->isFailed()) return picture->error();
    return {};
}

// yt-dlp's addresses may work on the next lookup; a file here stays as it is, and so does a
// yt-dlp that cannot be started (not installed, not executable).
bool YoutubePlayer::failureIsFinal() const {
    if (resolution_ == Resolution::Failed) return resolveFailedFinally_;
    return resolution_ == Resolution::Resolved && sources_.origin != YtDlp::kOrigin && !failureReason().empty();
}

bool YoutubePlayer::ResolvedStreamFailed() const {
    if (sources_.origin != YtDlp::kOrigin) return false;  // a file on this machine stays where it is
    const VideoPlayer* picture = videoPlayer_.get();
    const VideoPlayer* sound = audioPlayer_.get();
    return (picture && picture->isFailed()) || (sound && separateSound() && sound->isFailed());
}

void YoutubePlayer::Update() {
    if (resolution_ == Resolution::Resolving)
        if (const auto result = ytDlp_.Poll())
            OnResolved(watchUrl_, result->ok, result->sources, result->error, result->cannotRun);
    VideoPlayer* picture = videoPlayer_.get();
    VideoPlayer* sound = audioPlayer_.get();
    if (!picture || !sound || resolution_ != Resolution::Resolved) return;
    const bool pictureWanted = !pictureStopped_;
    if (separateSound() && pictureWanted && sound->isPrepared() && !picture->isPrepared() && !picture->isFailed())
        picture->Prepare();
    if (separateSound()) {
        // The speed set on either player (the clock sets the picture's, then the precise one's)
        // applies to the sound, which carries the clock.
        const float p = picture->playbackSpeed(), s = sound->playbackSpeed();
        if (p != s) {
            if (p != syncedSpeed_) sound->SetPlaybackSpeed(p);
            else picture->SetPlaybackSpeed(s);
        }
        syncedSpeed_ = sound->playbackSpeed();
    }
    const bool pictureReady = picture->isPrepared() || !pictureWanted;
    if (playWhenPrepared_ && pictureReady && (!separateSound() || sound->isPrepared())) {
        playWhenPrepared_ = false;
        PlayPreloaded();
    }
}

void YoutubePlayer::PlayPreloaded() {
    pauseRequested_ = false;
    if (VideoPlayer* sound = audioPlayer_.get(); sound && separateSound()) sound->Play();
    if (VideoPlayer* picture = videoPlayer_.get(); picture && !pictureStopped_) picture->Play();
}

void YoutubePlayer::StopPicture() {
    pictureStopped_ = separateSound();
    if (VideoPlayer* picture = videoPlayer_.get()) picture->Stop();
}

void YoutubePlayer::Pause() {
    pauseRequested_ = true;
    playWhenPrepared_ = false;
    if (VideoPlayer* sound = audioPlayer_.get(); sound && separateSound()) sound->Pause();
    if (VideoPlayer* picture = videoPlayer_.get()) picture->Pause();
}

void YoutubePlayer::Resume() {
    if (!pauseRequested_) return;
    PlayPreloaded();
}

void YoutubePlayer::Stop() {
    CancelPending();
    pauseRequested_ = false;
    playWhenPrepared_ = false;
    if (resolution_ == Resolution::Resolving) resolution_ = Resolution::None;
    if (VideoPlayer* sound = audioPlayer_.get()) sound->Stop();
    if (VideoPlayer* picture = videoPlayer_.get()) picture->Stop();
}

void YoutubePlayer::OnDestroy() { Stop(); }

void YoutubePlayer::CancelPending() { ytDlp_.Stop(); }

void YoutubePlayer::LogOnce(const std::string& videoKey, const std::string& reason) {
    if (logged_.insert(videoKey + "\n" + reason).second)
        engine::Debug::LogWarning("YoutubePlayer: cannot resolve " + videoKey + ": " + reason);
}

}  // namespace korvane
