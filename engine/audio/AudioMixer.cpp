#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
// The headless mixer waits this long for a decoder before it plays silence (a stalled decoder
// must not hang a test forever).
constexpr double kHeadlessDecoderWaitSeconds = 10.0;
}  // namespace

AudioMixer& AudioMixer::I() {
    static AudioMixer mixer;
    return mixer;
}

void AudioMixer::Add(AudioMixerInput* input) {
    std::lock_guard lock(mutex_);
    if (std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end()) inputs_.push_back(input);
}

void AudioMixer::Remove(AudioMixerInput* input) {
    std::lock_guard lock(mutex_);
    std::erase(inputs_, input);
    if (inputs_.empty() && hookRuntime_) {
        if (Runtime::Current() == hookRuntime_) hookRuntime_->RemoveHook(hookId_);
        hookRuntime_ = nullptr;
    }
}

void AudioMixer::DriveFromFrameLoop(Runtime& runtime) {
    std::lock_guard lock(mutex_);
    if (hookRuntime_ == &runtime) return;
    hookRuntime_ = &runtime;
    drive_ = Drive::Headless;
    hookStart_ = runtime.backend().RealtimeSeconds();
    hookFrames_ = 0;
    headlessNow_ = hookStart_;
    // The frames of the simulated time since the hook began, rounded to the nearest frame: the
    // fraction of a frame carries over to the next call and rounding never accumulates.
    hookId_ = runtime.AddHook(FramePhase::BeginFrame, [this, &runtime] {
        const double now = runtime.backend().RealtimeSeconds();
        const long long total = std::llround((now - hookStart_) * kSampleRate);
        const int frames = (int)std::max(0LL, total - hookFrames_);
        hookFrames_ += frames;
        MixHeadless(frames, now);
    });
}

void AudioMixer::Mix(float* out, int frames, double blockStartWall) {
    std::lock_guard lock(mutex_);
    std::fill_n(out, (size_t)frames * kChannels, 0.0f);
    const double wait = drive_ == Drive::Headless ? kHeadlessDecoderWaitSeconds : 0.0;
    for (AudioMixerInput* input : inputs_) input->MixInto(out, frames, blockStartWall, wait);
    for (size_t i = 0; i < (size_t)frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    framesMixed_ += (uint64_t)frames;
}

void AudioMixer::MixHeadless(int frames, double now) {
    {
        std::lock_guard lock(mutex_);
        headlessNow_ = now;
        headlessBuffer_.resize((size_t)std::max(frames, 0) * kChannels);
    }
    if (frames > 0) Mix(headlessBuffer_.data(), frames, now - (double)frames / kSampleRate);
}

void AudioMixer::SetDrive(Drive drive) {
    std::lock_guard lock(mutex_);
    drive_ = drive;
}

AudioMixer::Drive AudioMixer::drive() const {
    std::lock_guard lock(mutex_);
    return drive_;
}

double AudioMixer::Now() const {
    std::lock_guard lock(mutex_);
    return drive_ == Drive::Headless ? headlessNow_ : SteadySeconds();
}

void AudioMixer::SetDeviceLatency(double seconds) {
    std::lock_guard lock(mutex_);
    deviceLatency_ = seconds;
}

double AudioMixer::deviceLatency() const {
    std::lock_guard lock(mutex_);
    return deviceLatency_;
}

uint64_t AudioMixer::framesMixed() const {
    std::lock_guard lock(mutex_);
    return framesMixed_;
}

double AudioMixer::SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
