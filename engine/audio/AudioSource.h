#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSampleQueue.h"
#include "engine/core/Behaviour.h"

namespace engine {

// Plays a clip, or a stream of decoded samples (the sound of a VideoPlayer), into the mixer.
// `volume` scales the output; `mute` silences it in the mix but keeps GetOutputData working, so a
// muted source can still be listened to by code (the beat generator does that). The source plays
// on a bus of the mixer (music unless set otherwise; sound effects use the effects bus), whose
// volume and the master volume act after GetOutputData's tap. `pitch` plays a clip faster or
// slower (and higher or lower); a stream always plays at its own rate.
//
// Settings are main-thread calls; the mixer reads them under its lock.
class AudioSource : public Behaviour {
public:
    // Frames of recent output kept for GetOutputData.
    static constexpr int kOutputHistoryFrames = 16384;

    AudioSource();
    ~AudioSource() override;

    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Plays from `queue` instead of the clip; nullptr goes back to the clip.
    void SetStream(std::shared_ptr<AudioSampleQueue> queue);
    const std::shared_ptr<AudioSampleQueue>& stream() const { return stream_; }

    float volume() const;
    void SetVolume(float volume);  // clamped to [0, 1]
    float pitch() const;
    void SetPitch(float pitch);  // clamped to [0.01, 3]
    bool loop() const;
    void SetLoop(bool loop);
    bool mute() const;
    void SetMute(bool mute);
    AudioBus bus() const;
    void SetBus(AudioBus bus);  // Total counts as Music
    bool playOnAwake = false;

    // From the start of the clip (or on from where the stream is).
    void Play();
    // Holds the position; UnPause goes on from it.
    void Pause();
    void UnPause();
    void Stop();
    // True while playing; a clip that is not looped stops by itself at its end.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    // The most recent `samples.size()` samples of `channel` that this source produced, oldest
    // first, after volume and before mute and the bus volumes; silence while it is stopped.
    void GetOutputData(std::span<float> samples, int channel) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    class Voice;
    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioSampleQueue> stream_;
    std::unique_ptr<Voice> voice_;
};

}  // namespace engine
