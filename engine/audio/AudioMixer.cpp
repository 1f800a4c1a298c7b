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
    const size_t count = (size_t)std::max(frames, 0) * kChannels;
    for (auto& buffer : busBuffers_) buffer.assign(count, 0.0f);
    const double wait = drive_ == Drive::Headless ? kHeadlessDecoderWaitSeconds : 0.0;
    for (AudioMixerInput* input : inputs_) {
        const int bus = std::clamp(static_cast<int>(input->bus()), 0, kBuses - 1);
        input->MixInto(busBuffers_[(size_t)bus].data(), frames, blockStartWall, wait);
    }
    std::fill_n(out, count, 0.0f);
    for (int bus = 0; bus < kBuses; ++bus) {
        const float gain = busVolumes_[(size_t)bus];
        const std::vector<float>& buffer = busBuffers_[(size_t)bus];
        for (size_t i = 0; i < count; ++i) out[i] += gain * buffer[i];
    }
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(masterVolume_ * out[i], -1.0f, 1.0f);
    RecordOutput(out, frames);
    framesMixed_ += (uint64_t)frames;
}

void AudioMixer::RecordOutput(const float* out, int frames) {
    const size_t size = (size_t)kOutputHistoryFrames;
    // Only the newest frames of a block longer than the history can be kept.
    const int skip = std::max(0, frames - kOutputHistoryFrames);
    historyEnd_ = (historyEnd_ + (size_t)skip) % size;
    for (int f = skip; f < frames; ++f) {
        history_[historyEnd_ * kChannels] = out[(size_t)f * kChannels];
        history_[historyEnd_ * kChannels + 1] = out[(size_t)f * kChannels + 1];
        historyEnd_ = (historyEnd_ + 1) % size;
    }
}

void AudioMixer::GetOutputData(std::span<float> samples, int channel) const {
    const size_t c = (size_t)std::clamp(channel, 0, kChannels - 1);
    const size_t size = (size_t)kOutputHistoryFrames;
    const size_t count = std::min(samples.size(), size);
    std::fill(samples.begin(), samples.end(), 0.0f);
    std::lock_guard lock(mutex_);
    const size_t skip = samples.size() - count;  // more than the history holds: the oldest are zeros
    for (size_t i = 0; i < count; ++i) {
        const size_t frame = (historyEnd_ + size - count + i) % size;
        samples[skip + i] = history_[frame * kChannels + c];
    }
}

namespace {
float ClampVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }
}  // namespace

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = ClampVolume(volume);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

void AudioMixer::SetBusVolume(AudioBus bus, float volume) {
    if (bus == AudioBus::Total) return;
    std::lock_guard lock(mutex_);
    busVolumes_[(size_t)bus] = ClampVolume(volume);
}

float AudioMixer::busVolume(AudioBus bus) const {
    if (bus == AudioBus::Total) return 0.0f;
    std::lock_guard lock(mutex_);
    return busVolumes_[(size_t)bus];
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
