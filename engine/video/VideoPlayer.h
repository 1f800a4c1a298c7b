#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class AudioSource;
class AudioSampleQueue;
class MediaDecoder;

// Plays a video file or an http(s) URL, decoded on worker threads (MediaDecoder); everything read
// here is main-thread state, updated once per frame, except `time`, which is read off the sound
// or the wall clock on every call.
//
// The clock (`time`) is continuous. When the player sends sound to an AudioSource it is the media
// position the listener hears at this moment: the end of the samples the mixer last consumed, less
// what is still on its way through the device, extrapolated from that mix. Otherwise it is wall
// time x speed since the play started. It never steps with video frames or audio blocks. With the
// headless backend both clocks are the simulated time, so a headless play is reproducible.
//
// Pictures follow the clock: a picture is shown once its time is reached and pictures that are
// already late are dropped. Pause and resume take effect in the frame they are called in.
//
// The control surface is virtual so that tests can script a player.
class VideoPlayer : public Behaviour {
public:
    enum class AudioOutputMode { None, AudioSource };

    // Where the media comes from: a file path or an http(s) URL. Set before Prepare or Play.
    std::string url;
    // Extra request headers for http(s) URLs (a stream service may require its own).
    std::vector<std::pair<std::string, std::string>> httpHeaders;
    // Decodes only the sound (for sound-only streams); there is no texture.
    bool audioOnly = false;
    AudioOutputMode audioOutputMode = AudioOutputMode::AudioSource;

    VideoPlayer();
    ~VideoPlayer() override;

    // Follow another player's clock (the sound player of a stream whose picture and sound come
    // separately), so the pictures stay in step with what is heard; SetTime moves both. nullptr
    // for the own clock.
    void SetMasterClock(VideoPlayer* master);

    // The source that plays the sound; by default the AudioSource on the same object, if any.
    void SetTargetAudioSource(AudioSource* source);
    AudioSource* targetAudioSource() const;

    // Opens the URL and decodes up to the first picture, without playing.
    virtual void Prepare();
    virtual bool isPrepared() const;
    // Plays, preparing first when needed; from the end it starts over.
    virtual void Play();
    virtual void Pause();
    // Stops, releases the decoder and goes back to time 0 (not prepared any more).
    virtual void Stop();
    virtual bool isPlaying() const;
    virtual bool isPaused() const;

    // Seconds; continuous, see above.
    virtual double time() const;
    // Seconds; 0 until prepared or when the source does not tell.
    virtual double length() const;
    virtual float playbackSpeed() const;
    // Media seconds per second: tempo changes keep the pitch; 0 holds the picture and the sound.
    virtual void SetPlaybackSpeed(float speed);
    virtual bool canSetTime() const;
    // Seeks; the next picture shown is the one on screen at `seconds`, the sound starts at its sample.
    virtual void SetTime(double seconds);
    // The current picture (RGBA); null before preparation and in audio-only mode.
    virtual std::shared_ptr<Texture> texture() const;

    // The time of the picture on the texture; NaN when none is shown yet.
    double frameTime() const { return frameTime_; }
    // The play reached the end of the media (isPlaying turned false by itself).
    bool isFinished() const { return state_ == State::Ended; }
    // Preparation failed, or the input broke off during the play (a file cut short, a connection
    // that dropped: what was read has played); the reason is in error().
    bool isFailed() const { return state_ == State::Failed; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class State { Idle, Preparing, Prepared, Playing, Paused, Ended, Failed };

    bool soundOut() const;
    double WallNow() const;
    double SoundTime() const;
    void PollPreparation();
    void StartClock(double from);
    void ShowDuePicture();
    void CheckEnd();
    void EndPlay(double at, const std::string& failure);
    void Release();

    State state_ = State::Idle;
    bool playWhenReady_ = false;
    std::unique_ptr<MediaDecoder> decoder_;
    std::shared_ptr<AudioSampleQueue> sound_;
    Ref<AudioSource> audioSource_;
    Ref<VideoPlayer> master_;
    std::string loggedError_;  // a source that keeps failing is reported once
    bool audioSourceChosen_ = false;
    std::shared_ptr<Texture> texture_;
    std::string error_;
    double length_ = 0.0;
    bool seekable_ = false;
    int width_ = 0;
    int height_ = 0;
    float speed_ = 1.0f;
    double frameTime_ = NAN;
    double lastPictureEnd_ = INFINITY;  // when the picture on the texture ends
    // The clock without sound: media time anchorMedia_ at wall time anchorWall_, then x speed.
    double anchorMedia_ = 0.0;
    double anchorWall_ = 0.0;
    double heldTime_ = 0.0;      // the time while not playing (paused, prepared, ended)
    double resumeFloor_ = -1.0;  // after a resume the clock does not go back before the pause
    bool awaitingSeek_ = false;  // the clock holds at a seek target until its picture is decoded
};

}  // namespace engine
