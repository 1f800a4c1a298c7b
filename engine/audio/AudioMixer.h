#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace engine {

class Runtime;

// The volume groups of the mix. Every source belongs to one; the mixer scales each group by its
// volume and the sum by the master volume, after the sources' own output taps.
enum class AudioBus { Music, Effects, Total };

// Something the mixer plays: an AudioSource. Called on the mixer's thread with the mixer locked.
class AudioMixerInput {
public:
    virtual ~AudioMixerInput() = default;
    // Adds `frames` stereo frames to `out`. The block is heard from wall time `blockStartWall`
    // on (on the mixer's clock, see AudioMixer::Now). Stream inputs may wait up to `waitSeconds`
    // for their decoder (headless only). Returns whether it added anything to `out` (a stopped or
    // muted input adds nothing, and the mixer then skips its bus).
    virtual bool MixInto(float* out, int frames, double blockStartWall, double waitSeconds) = 0;
    // The bus `out` belongs to.
    virtual AudioBus bus() const { return AudioBus::Music; }
};

// Sums every playing source into the output: float stereo at 48 kHz, clipped to [-1, 1]. Each bus
// is summed on its own and scaled by its volume, the buses' sum by the master volume. The volumes
// act only here, after every source has recorded its output (AudioSource::GetOutputData), so what
// code listens to (the beat generator) never depends on them. Driven either by the audio device's
// callback thread (SdlAudioDevice) or, with the headless backend, once per frame from the frame
// loop at the simulated rate (MixElapsed).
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

    // Volumes from 0 to 1 (clamped; NaN counts as 0). All start at 1.
    void SetMasterVolume(float volume);
    float masterVolume() const;
    void SetBusVolume(AudioBus bus, float volume);
    float busVolume(AudioBus bus) const;

    // The most recent `samples.size()` samples of `channel` of the mixed output (what the device
    // plays, after the volumes and clipping), oldest first; zeros before the first mix.
    void GetOutputData(std::span<float> samples, int channel) const;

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

    // Frames of mixed output kept for GetOutputData.
    static constexpr int kOutputHistoryFrames = 16384;

private:
    static constexpr int kBuses = static_cast<int>(AudioBus::Total);

    AudioMixer() = default;
    void RecordOutput(const float* out, int frames);
    void RecordSilence(int frames);

    mutable std::mutex mutex_;
    std::vector<AudioMixerInput*> inputs_;
    float masterVolume_ = 1.0f;
    std::array<float, kBuses> busVolumes_ = [] {
        std::array<float, kBuses> ones;
        ones.fill(1.0f);
        return ones;
    }();
    std::array<std::vector<float>, kBuses> busBuffers_;
    std::vector<float> history_ = std::vector<float>((size_t)kOutputHistoryFrames * kChannels, 0.0f);
    size_t historyEnd_ = 0;                       // frame index after the newest output frame, modulo the history size
    size_t silentFrames_ = kOutputHistoryFrames;  // the newest history frames known to be silence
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
