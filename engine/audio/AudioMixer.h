#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

class Runtime;

// Something the mixer plays: an AudioSource. Called on the mixer's thread with the mixer locked.
class AudioMixerInput {
public:
    virtual ~AudioMixerInput() = default;
    // Adds `frames` stereo frames to `out`. The block is heard from wall time `blockStartWall`
    // on (on the mixer's clock, see AudioMixer::Now). Stream inputs may wait up to `waitSeconds`
    // for their decoder (headless only).
    virtual void MixInto(float* out, int frames, double blockStartWall, double waitSeconds) = 0;
};

// Sums every playing source into the output: float stereo at 48 kHz, clipped to [-1, 1]. Driven
// either by the audio device's callback thread (SdlAudioDevice) or, with the headless backend,
// once per frame from the frame loop at the simulated rate (MixElapsed).
class AudioMixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    enum class Drive { None, Device, Headless };

    static AudioMixer& I();

    void Add(AudioMixerInput* input);
    void Remove(AudioMixerInput* input);
    // Held by the main thread while it changes what an input plays, so a mix never sees half a change.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }

    // Overwrites `out` with `frames` mixed frames, heard from `blockStartWall` on.
    void Mix(float* out, int frames, double blockStartWall);
    // Headless: mixes `frames` frames taken to end at simulated time `now`. Inputs wait for
    // their decoders.
    void MixHeadless(int frames, double now);

    // Headless: mixes at the start of every frame (a BeginFrame hook) the frames of the simulated
    // time that passed, so sound is consumed at exactly the simulated rate. Sources call it when
    // enabled; the hook is removed again when the last source goes.
    void DriveFromFrameLoop(Runtime& runtime);

    // Who drives the mixer; set by the device when it opens and by the headless frame hook.
    void SetDrive(Drive drive);
    Drive drive() const;
    // The clock that block times are on: the steady clock for a device, the simulated time of the
    // last headless mix otherwise. Read on the main thread by players that follow their sound.
    double Now() const;
    // Seconds of audio between the mixer's output and the listener (the device's buffer).
    void SetDeviceLatency(double seconds);
    double deviceLatency() const;
    // Frames mixed since start-up (tests and the headless clock).
    uint64_t framesMixed() const;

    static double SteadySeconds();

private:
    AudioMixer() = default;

    mutable std::mutex mutex_;
    std::vector<AudioMixerInput*> inputs_;
    std::vector<float> headlessBuffer_;
    double headlessNow_ = 0.0;
    double deviceLatency_ = 0.0;
    uint64_t framesMixed_ = 0;
    Drive drive_ = Drive::None;
    Runtime* hookRuntime_ = nullptr;
    int hookId_ = 0;
    double hookStart_ = 0.0;
    long long hookFrames_ = 0;  // frames mixed by the hook since hookStart_
};

}  // namespace engine
