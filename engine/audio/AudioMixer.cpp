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
    std::array<bool, kBuses> sounding{};
    for (AudioMixerInput* input : inputs_) {
        const int bus = std::clamp(static_cast<int>(input->bus()), 0, kBuses - 1);
        if (input->MixInto(busBuffers_[(size_t)bus].data(), frames, blockStartWall, wait)) sounding[(size_t)bus] = true;
    }
    std::fill_n(out, count, 0.0f);
    framesMixed_ += (uint64_t)std::max(frames, 0);
    // Buses that nothing was added to hold silence, and silence stays silence through the volumes.
    if (std::none_of(sounding.begin(), sounding.end(), [](bool b) { return b; })) {
        RecordSilence(frames);
        return;
    }
    for (int bus = 0; bus < kBuses; ++bus) {
        if (!sounding[(size_t)bus]) continue;
        const float gain = busVolumes_[(size_t)bus];
        const std::vector<float>& buffer = busBuffers_[(size_t)bus];
        for (size_t i = 0; i < count; ++i) out[i] += gain * buffer[i];
    }
    for (size_t i = 0; i < count; ++i) out[i] = std::clamp(masterVolume_ * out[i], -1.0f, 1.0f);
    RecordOutput(out, frames);
}

// The history is a ring of kOutputHistoryFrames frames; a block goes in at historyEnd_ in at most
// two straight copies, and only its newest frames when it is longer than the ring.
void AudioMixer::RecordOutput(const float* out, int frames) {
    const size_t size = (size_t)kOutputHistoryFrames;
    size_t n = std::min((size_t)std::max(frames, 0), size);
    out += ((size_t)std::max(frames, 0) - n) * kChannels;
    while (n > 0) {
        const size_t run = std::min(n, size - historyEnd_);
        std::copy_n(out, run * kChannels, history_.begin() + (std::ptrdiff_t)(historyEnd_ * kChannels));
        out += run * kChannels;
        n -= run;
        historyEnd_ = (historyEnd_ + run) % size;
    }
    silentFrames_ = 0;
}

// Once the whole history is silence, a silent block only moves its end.
void AudioMixer::RecordSilence(int frames) {
    const size_t size = (size_t)kOutputHistoryFrames;
    const size_t n = (size_t)std::max(frames, 0);
    if (silentFrames_ < size) {
        for (size_t left = std::min(n, size), at = historyEnd_; left > 0;) {
            const size_t run = std::min(left, size - at);
            std::fill_n(history_.begin() + (std::ptrdiff_t)(at * kChannels), run * kChannels, 0.0f);
            left -= run;
            at = (at + run) % size;
        }
        silentFrames_ = std::min(size, silentFrames_ + n);
    }
    historyEnd_ = (historyEnd_ + n) % size;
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
