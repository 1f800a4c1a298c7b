#include "game/video/TubePlayer.h"

#include <algorithm>

#include "engine/app/BuildSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/Util.h"
#include "game/sheet/Rand.h"
#include "game/video/YoutubePlayerExtension.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

using engine::Time;

TubePlayer* TubePlayer::I = nullptr;

namespace {

const char* State(const engine::VideoPlayer* player) {
    if (!player) return "none";
    if (player->isPlaying()) return "playing";
    if (player->isPaused()) return "paused";
    return player->isPrepared() ? "prepared" : "not prepared";
}

}  // namespace

void TubePlayer::Awake() {
    if (I && I != this) Util::Log("TupePlayer duplicated!");
    I = this;
    deviceAdjustSec = engine::BuildSettings::GetFloat(deviceAdjustSetting, 0.0f);
    clockHook_ = engine::Runtime::I().AddHook(engine::FramePhase::BeforeUpdate, [this] { StepClock(); });
    TakePlayers();
    if (autoPlayVid) PlayVideo(EJSaveData::GetString(SaveKey::vid), false);
}

void TubePlayer::TakePlayers() {
    youtubePlayer = GetComponent<StreamPlayer>();
    if (!youtubePlayer) return;
    vPlayer = youtubePlayer->videoPlayer();
    aPlayer = youtubePlayer->audioPlayer();
    if (!vp) vp = vPlayer;
}

void TubePlayer::OnDestroy() {
    if (I == this) I = nullptr;
    if (clockHook_ && engine::Runtime::Current()) engine::Runtime::Current()->RemoveHook(clockHook_);
    clockHook_ = 0;
    if (StreamPlayer* player = youtubePlayer.get()) player->Stop();
}

void TubePlayer::PlayVideo(const std::string& vid, bool analyzePlay) {
    videoID = vid;
    adjustFrame = EJSaveData::GetInt(SaveKey::adjustFrame, 0);
    if (analyzePlay && seams.analyzerPlay) {
        seams.analyzerPlay(vid, [this] { ReadyToPlay(); });
        return;
    }
    StartCoroutine(Prepare());
}

void TubePlayer::ReadyToPlay() { StartCoroutine(Prepare()); }

float TubePlayer::Ratio() const { return seams.loadingPanel.ratio ? seams.loadingPanel.ratio() : 0.0f; }

void TubePlayer::SetRatio(float ratio) {
    if (seams.loadingPanel.setRatio) seams.loadingPanel.setRatio(ratio);
}

// Preloads, then waits for the picture player; a stream that does not become ready is preloaded
// again every 3 to 4 s without end (the loading panel's cancel leaves), the reason of the latest
// failed attempt shown on the panel. A file that cannot be decoded is not tried again.
engine::Coroutine TubePlayer::Prepare() {
    co_await engine::WaitForSeconds(0.06666667f);
    TakePlayers();
    StreamPlayer* player = youtubePlayer.get();
    if (!player) co_return;
    const std::string url = YoutubeUrl::GetVideoURL(videoID);
    player->PreloadVideo(url);
    float retryTime = 3.0f;
    for (;;) {
        if (vPlayer && vPlayer->isPrepared()) {
            if (seams.loadingPanel.showPlayButtons)
                seams.loadingPanel.showPlayButtons([this](float speed) { OnPlay(speed); });
            SetRatio(1.0f);
            co_return;
        }
        if (const std::string reason = player->failureReason(); !reason.empty()) {
            const bool final = player->failureIsFinal();
            if (seams.loadingPanel.showFailure) seams.loadingPanel.showFailure(reason, final);
            if (final) co_return;
        }
        const float ratio = Ratio();
        if (ratio < 0.99f) SetRatio(ratio + Time::deltaTime() / 15.0f);
        retryTime -= Time::deltaTime();
        if (retryTime <= 0.0f) {
            retryTime = 3.0f + (seams.randomFU ? seams.randomFU() : Rand::FU());
            player->PreloadVideo(url);
        }
        co_await engine::NextFrame();
    }
}

void TubePlayer::OnPlay(float speed) {
    StreamPlayer* player = youtubePlayer.get();
    if (!player) return;
    player->PlayPreloaded();
    playStarted = true;
    playFrame_ = Time::frameCount();
    adjustedSec = 0.0f;
    videoClock.sec = 0.0f;
    if (vp) vp->SetPlaybackSpeed(speed);
    if (seams.setGamePause) seams.setGamePause(false, speed);
    else Time::SetTimeScale(speed);
    vp = YoutubePlayerExtension::GetPrecisePlayer(player);
    if (RawImageVideoScreen* screen = rawImageVideoScreen.get()) screen->player = vPlayer;
    if (seams.playStarted) seams.playStarted(speed);
}

engine::VideoReading TubePlayer::Read(const engine::VideoPlayer& player, float sec) {
    engine::VideoReading reading{sec, player.isPlaying(), player.isPaused()};
    if (seams.readVideo) seams.readVideo(reading);
    return reading;
}

// While the game is paused only the adjustments are applied, so a change of the player's adjustment
// on the pause panel moves the play time at once.
void TubePlayer::StepClock() {
    if (!isActiveAndEnabled() || destroyRequested()) return;
    engine::VideoPlayer* player = vp.get();
    // The video takes its first reading in the frame after the press, however early in its frame
    // the press came (a click, a key, a pilot after the updates): a replay meets it there.
    if (Time::timeScale() > 0.0f && player && Time::frameCount() != playFrame_) {
        // Read once: every use this frame sees one instant.
        const engine::VideoReading video = Read(*player, Util::Time(player));
        if (video.playing && video.sec > 0.0f) videoClock.Step(Time::deltaTime(), video.sec);
        if (video.paused) videoClock.sec = video.sec;
    }
    UpdateAdjustedSec(videoClock.sec);
}

float TubePlayer::UpdateAdjustedSec(float vsec) {
    adjustedSec = (float)adjustFrame / 60.0f + vsec + deviceAdjustSec;
    return adjustedSec;
}

void TubePlayer::SetPause(bool flag) {
    if (vp) vp->SetPlaybackSpeed(Time::timeScale());
    StreamPlayer* player = youtubePlayer.get();
    if (!player) return;
    if (flag) player->Pause();
    else if (player->pauseRequested()) player->Resume();
}

bool TubePlayer::GetPause() const { return vp && vp->isPaused(); }

void TubePlayer::Seek(float deltaTime, bool warp) {
    engine::VideoPlayer* picture = vPlayer.get();
    if (!picture || !picture->canSetTime()) {
        Util::Log(std::string("Seek() unable v=") + State(picture) + " a=" + State(aPlayer.get()));
        return;
    }
    const StreamPlayer* player = youtubePlayer.get();
    // Not before the start: the player stops there, and a clock warped past it would run notes late
    // until the video caught up with it.
    const engine::VideoPlayer* precise = YoutubePlayerExtension::GetPrecisePlayer(player);
    const float now = precise ? Read(*precise, (float)YoutubePlayerExtension::Time(player)).sec
                              : (float)YoutubePlayerExtension::Time(player);
    const float t = std::max(now + deltaTime, 0.0f);
    if (t >= (float)YoutubePlayerExtension::TotalTime(player) - 2.0f) return;
    picture->SetTime(t);
    if (warp) {
        videoClock.sec = t;
        UpdateAdjustedSec(t);
    }
}

void TubePlayer::Stop() {
    if (StreamPlayer* player = youtubePlayer.get()) player->Stop();
}

}  // namespace korvane
