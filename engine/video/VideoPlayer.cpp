#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSampleQueue.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/video/MediaDecoder.h"

namespace engine {

namespace {

// Headless: the longest a frame waits for the decoder (opening, a picture, after a seek); a
// stalled decoder fails the frame's wait instead of hanging the run.
constexpr double kHeadlessWaitSeconds = 10.0;
// Sound decoded ahead of the mixer: 170 ms at 48 kHz, enough to ride out a busy decoder thread.
constexpr int kSoundQueueFrames = 8192;
// Headless the mixer takes sound as fast as the frame loop runs; a deeper queue (2.7 s, 1 MiB) lets
// the decoder fill it in longer batches, with fewer thread switches (the samples are the same).
constexpr int kHeadlessSoundQueueFrames = 16 * kSoundQueueFrames;
constexpr float kMaxSpeed = 4.0f;

bool Headless() {
    Runtime* runtime = Runtime::Current();
    return runtime && runtime->backend().IsHeadless();
}

}  // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { Release(); }

void VideoPlayer::SetTargetAudioSource(AudioSource* source) {
    audioSource_ = source;
    audioSourceChosen_ = true;
}

void VideoPlayer::SetMasterClock(VideoPlayer* master) { master_ = master != this ? master : nullptr; }

AudioSource* VideoPlayer::targetAudioSource() const {
    if (audioSourceChosen_) return audioSource_.get();
    return gameObject() ? GetComponent<AudioSource>() : nullptr;
}

// The decoder's info is read only once it is prepared (it is written by the decoder's thread before).
bool VideoPlayer::soundOut() const {
    return isPrepared() && sound_ && audioSource_ && decoder_ && decoder_->info().hasAudio;
}

double VideoPlayer::WallNow() const {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->backend().RealtimeSeconds() : AudioMixer::SteadySeconds();
}

void VideoPlayer::Prepare() {
    if (state_ != State::Idle && state_ != State::Failed) return;
    Release();
    error_.clear();
    frameTime_ = NAN;
    lastPictureEnd_ = INFINITY;
    heldTime_ = 0.0;
    resumeFloor_ = -1.0;
    awaitingSeek_ = false;
    if (url.empty()) {
        error_ = "no URL to play";
        state_ = State::Failed;
        if (error_ != loggedError_) Debug::LogWarning("VideoPlayer: " + error_);
        loggedError_ = error_;
        return;
    }
    MediaDecoder::Options options;
    options.url = url;
    options.httpHeaders = httpHeaders;
    options.decodeVideo = !audioOnly;
    options.tempo = speed_ > 0.0f ? speed_ : 1.0;
    options.realTime = !Headless();
    // A player at its own pace takes each picture as it comes due: two decoded ahead (66 ms at
    // 30 fps) ride out a busy decoder, and each one more holds a whole RGBA picture (3.7 MB at 720p).
    if (options.realTime) options.pictureQueueCapacity = 2;
    // Sound is decoded only when something will consume it (the device, or the headless frame
    // hook): unconsumed, it would hold the clock and, through the demuxer, the pictures.
    const bool mixed = Headless() || AudioMixer::I().drive() == AudioMixer::Drive::Device;
    AudioSource* source = audioOutputMode == AudioOutputMode::AudioSource && mixed ? targetAudioSource() : nullptr;
    options.decodeAudio = source != nullptr;
    if (source) {
        sound_ = std::make_shared<AudioSampleQueue>(Headless() ? kHeadlessSoundQueueFrames : kSoundQueueFrames);
        options.audio = sound_;
        audioSource_ = source;
        source->Stop();
        source->SetStream(sound_);
    }
    decoder_ = std::make_unique<MediaDecoder>(std::move(options));
    state_ = State::Preparing;
}

bool VideoPlayer::isPrepared() const {
    return state_ == State::Prepared || state_ == State::Playing || state_ == State::Paused || state_ == State::Ended;
}

void VideoPlayer::PollPreparation() {
    if (Headless()) {
        // Preparation ends in a reproducible frame: the one after Prepare.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHeadlessWaitSeconds);
        while (decoder_->state() == MediaDecoder::State::Opening && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    switch (decoder_->state()) {
        case MediaDecoder::State::Opening: return;
        case MediaDecoder::State::Failed:
            error_ = decoder_->error();
            if (error_ != loggedError_) Debug::LogWarning("VideoPlayer: " + error_);
            loggedError_ = error_;
            Release();
            state_ = State::Failed;
            playWhenReady_ = false;
            return;
        case MediaDecoder::State::Ready: break;
    }
    const MediaInfo& info = decoder_->info();
    loggedError_.clear();
    length_ = info.length;
    seekable_ = info.seekable;
    width_ = info.width;
    height_ = info.height;
    if (info.hasVideo) texture_ = Texture::Create(width_, height_);
    state_ = State::Prepared;
    // The speed was changed while the source was opening: restart the sound at it.
    if (soundOut() && speed_ > 0.0f && std::abs(speed_ - decoder_->tempo()) > 1e-6f) decoder_->Seek(0.0, speed_);
    if (playWhenReady_) {
        playWhenReady_ = false;
        Play();
    }
}

void VideoPlayer::Play() {
    switch (state_) {
        case State::Idle:
        case State::Failed:
            playWhenReady_ = true;
            Prepare();
            return;
        case State::Preparing: playWhenReady_ = true; return;
        case State::Playing: return;
        case State::Ended:
            decoder_->Seek(0.0, speed_ > 0.0f ? speed_ : decoder_->tempo());
            heldTime_ = 0.0;
            awaitingSeek_ = !soundOut();
            break;
        case State::Prepared:
        case State::Paused: break;
    }
    resumeFloor_ = state_ == State::Paused ? heldTime_ : -1.0;
    StartClock(heldTime_);
    state_ = State::Playing;
    if (soundOut() && speed_ > 0.0f) audioSource_->Play();
}

void VideoPlayer::StartClock(double from) {
    anchorMedia_ = from;
    anchorWall_ = WallNow();
    heldTime_ = from;
}

void VideoPlayer::Pause() {
    if (state_ == State::Preparing) playWhenReady_ = false;
    if (state_ != State::Playing) return;
    heldTime_ = time();
    state_ = State::Paused;
    if (soundOut()) audioSource_->Pause();
}

void VideoPlayer::Stop() {
    Release();
    state_ = State::Idle;
    playWhenReady_ = false;
    heldTime_ = 0.0;
    frameTime_ = NAN;
    awaitingSeek_ = false;
}

void VideoPlayer::Release() {
    if (AudioSource* source = audioSource_.get(); source && sound_) {
        source->Stop();
        source->SetStream(nullptr);
    }
    decoder_.reset();
    sound_.reset();
    texture_.reset();
}

bool VideoPlayer::isPlaying() const { return state_ == State::Playing; }
bool VideoPlayer::isPaused() const { return state_ == State::Paused; }

double VideoPlayer::time() const {
    if (const VideoPlayer* master = master_.get(); master && master->isPrepared()) {
        const double t = master->time();
        return length_ > 0.0 ? std::min(t, length_) : t;
    }
    if (state_ != State::Playing || awaitingSeek_ || speed_ == 0.0f) return heldTime_;
    double t = soundOut() ? SoundTime() : anchorMedia_ + (WallNow() - anchorWall_) * (double)speed_;
    if (resumeFloor_ >= 0.0) t = std::max(t, resumeFloor_);
    if (length_ > 0.0) t = std::min(t, length_);
    return t;
}

// What the listener hears; once the sound has ended (a sound track shorter than the picture)
// the clock runs on from its end at the wall clock, so the last pictures still come.
double VideoPlayer::SoundTime() const {
    const AudioStreamClock clock = sound_->clock();
    const double now = AudioMixer::I().Now();
    if (!sound_->drained()) return clock.HeardAt(now);
    const bool heardAny = clock.wallEnd > -1e299;
    if (!heardAny) return anchorMedia_ + (WallNow() - anchorWall_) * (double)speed_;
    return now > clock.wallEnd ? clock.mediaEnd + (now - clock.wallEnd) * (double)speed_ : clock.HeardAt(now);
}

double VideoPlayer::length() const { return length_; }
float VideoPlayer::playbackSpeed() const { return speed_; }

void VideoPlayer::SetPlaybackSpeed(float speed) {
    speed = std::clamp(speed, 0.0f, kMaxSpeed);
    if (speed == speed_) return;
    const double now = time();
    const float old = speed_;
    speed_ = speed;
    if (soundOut() && speed > 0.0f) {
        // The sound's tempo is fixed per decoding run: restart it here at the new tempo, so the
        // media time of every sample stays exact.
        if (std::abs(speed - decoder_->tempo()) > 1e-6f) decoder_->Seek(now, speed);
    }
    if (state_ != State::Playing) return;
    StartClock(now);
    resumeFloor_ = -1.0;
    if (soundOut()) {
        if (speed == 0.0f) audioSource_->Pause();
        else if (old == 0.0f) audioSource_->Play();
    }
}

bool VideoPlayer::canSetTime() const {
    const VideoPlayer* master = master_.get();
    return isPrepared() && seekable_ && (!master || master->canSetTime());
}

void VideoPlayer::SetTime(double seconds) {
    if (!canSetTime()) return;
    // A picture that follows a sound player moves with it.
    if (VideoPlayer* master = master_.get()) master->SetTime(seconds);
    seconds = std::clamp(seconds, 0.0, length_ > 0.0 ? length_ : seconds);
    decoder_->Seek(seconds, speed_ > 0.0f ? speed_ : decoder_->tempo());
    StartClock(seconds);
    resumeFloor_ = -1.0;
    // Without sound the clock waits for the target's picture; with sound the sound's clock holds
    // at the target until its samples play.
    awaitingSeek_ = !soundOut() && decoder_->info().hasVideo;
    if (state_ == State::Ended) state_ = State::Paused;
}

std::shared_ptr<Texture> VideoPlayer::texture() const { return texture_; }

void VideoPlayer::Update() {
    if (state_ == State::Preparing) PollPreparation();
    if (!decoder_ || !isPrepared()) return;
    PictureQueue& pictures = decoder_->pictures();
    if (awaitingSeek_) {
        if (Headless()) pictures.WaitForFirst(kHeadlessWaitSeconds);
        if (!pictures.empty() || pictures.drained()) {
            awaitingSeek_ = false;
            StartClock(heldTime_);
        }
    }
    ShowDuePicture();
    if (resumeFloor_ >= 0.0 && sound_ && sound_->clock().HeardAt(AudioMixer::I().Now()) > resumeFloor_)
        resumeFloor_ = -1.0;
    CheckEnd();
}

void VideoPlayer::ShowDuePicture() {
    if (!texture_ || awaitingSeek_) return;
    // A picture whose time equals the clock's up to rounding is due.
    auto picture = decoder_->pictures().TakeDue(time() + 1e-6, Headless() ? kHeadlessWaitSeconds : 0.0);
    if (!picture) return;
    // The picture's buffer becomes the texture's; the texture's old one goes back to the decoder.
    if (!texture_->SwapPixels(picture->rgba, picture->width, picture->height))
        texture_->SetPixels(picture->rgba.data(), picture->width, picture->height);
    frameTime_ = picture->time;
    lastPictureEnd_ = picture->time + picture->duration;
    decoder_->pictures().Recycle(std::move(picture->rgba));
}

// The end of the media, or of what could be read of it: Ended, or Failed with the read error when
// the input broke off before its end (a file cut short, a dropped connection).
void VideoPlayer::CheckEnd() {
    if (state_ != State::Playing || awaitingSeek_) return;
    // Pictures that follow a sound player end with it: past the end of the sound the master's
    // clock stands still, so pictures later than it would never come due.
    if (const VideoPlayer* master = master_.get(); master && (master->isFinished() || master->isFailed())) {
        const double t = master->time();
        EndPlay(length_ > 0.0 ? std::min(t, length_) : t, master->isFailed() ? master->error() : std::string());
        return;
    }
    const MediaInfo& info = decoder_->info();
    if (info.hasVideo && !decoder_->pictures().drained()) return;
    const bool soundDone = !soundOut() || (sound_->drained() && sound_->clock().wallEnd <= AudioMixer::I().Now());
    // The last picture is shown for its whole duration; when none came (the input ended before its
    // first picture) there is nothing left to wait for, however long the media says it is.
    const bool timeDone =
        !info.hasVideo || length_ <= 0.0 || std::isinf(lastPictureEnd_) || time() >= std::min(length_, lastPictureEnd_);
    if (!soundDone || !timeDone) return;
    EndPlay(time(), decoder_->readError());
}

void VideoPlayer::EndPlay(double at, const std::string& failure) {
    heldTime_ = at;
    if (soundOut()) audioSource_->Pause();
    if (failure.empty()) {
        state_ = State::Ended;
        return;
    }
    // The decoder stays, with the last picture on the texture, until the next Prepare or Stop.
    error_ = failure;
    state_ = State::Failed;
    playWhenReady_ = false;
    if (error_ != loggedError_) Debug::LogWarning("VideoPlayer: " + url + ": " + error_);
    loggedError_ = error_;
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() { Release(); }

}  // namespace engine
