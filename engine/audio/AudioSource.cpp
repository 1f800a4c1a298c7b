#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"

namespace engine {

// The part of a source that the mixer thread touches; every field is guarded by the mixer's lock.
class AudioSource::Voice : public AudioMixerInput {
public:
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioSampleQueue> stream;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    AudioBus outputBus = AudioBus::Music;
    bool playing = false;
    double position = 0.0;  // in clip frames
    std::vector<float> history = std::vector<float>((size_t)kOutputHistoryFrames * 2, 0.0f);
    size_t historyEnd = 0;  // frame index after the newest output frame, modulo the history size
    std::vector<float> scratch;

    void MixInto(float* out, int frames, double blockStartWall, double waitSeconds) override {
        scratch.assign((size_t)frames * 2, 0.0f);
        if (playing && stream) {
            stream->Pop(scratch.data(), frames, blockStartWall, AudioMixer::kSampleRate, waitSeconds);
        } else if (playing && clip) {
            RenderClip(frames);
        }
        for (size_t i = 0; i < scratch.size(); ++i) scratch[i] *= volume;
        for (int f = 0; f < frames; ++f) {
            const size_t slot = (historyEnd + (size_t)f) % (size_t)kOutputHistoryFrames;
            history[slot * 2] = scratch[(size_t)f * 2];
            history[slot * 2 + 1] = scratch[(size_t)f * 2 + 1];
        }
        historyEnd = (historyEnd + (size_t)frames) % (size_t)kOutputHistoryFrames;
        if (!mute)
            for (size_t i = 0; i < scratch.size(); ++i) out[i] += scratch[i];
    }

    AudioBus bus() const override { return outputBus; }

    // Linear interpolation between clip frames, stepping by pitch x clip rate / mixer rate.
    void RenderClip(int frames) {
        auto data = clip->buffer();
        const int channels = clip->channels();
        const long long length = clip->samples();
        const double step = (double)pitch * clip->frequency() / AudioMixer::kSampleRate;
        for (int f = 0; f < frames; ++f) {
            if (position >= (double)length) {
                if (!loop) {
                    playing = false;
                    position = 0.0;
                    return;
                }
                position = std::fmod(position, (double)length);
            }
            const long long i0 = (long long)position;
            const long long i1 = i0 + 1 < length ? i0 + 1 : (loop ? 0 : i0);
            const float t = (float)(position - (double)i0);
            for (int c = 0; c < 2; ++c) {
                const int source = std::min(c, channels - 1);  // mono plays on both sides
                const float a = (*data)[(size_t)i0 * channels + source];
                const float b = (*data)[(size_t)i1 * channels + source];
                scratch[(size_t)f * 2 + c] = a + (b - a) * t;
            }
            position += step;
        }
    }
};

AudioSource::AudioSource() : voice_(std::make_unique<Voice>()) {}

AudioSource::~AudioSource() { AudioMixer::I().Remove(voice_.get()); }

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnEnable() {
    AudioMixer::I().Add(voice_.get());
    if (Runtime* runtime = Runtime::Current(); runtime && runtime->backend().IsHeadless())
        AudioMixer::I().DriveFromFrameLoop(*runtime);
}
void AudioSource::OnDisable() { AudioMixer::I().Remove(voice_.get()); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    auto lock = AudioMixer::I().Lock();
    voice_->clip = clip_;
    voice_->position = 0.0;
}

void AudioSource::SetStream(std::shared_ptr<AudioSampleQueue> queue) {
    stream_ = std::move(queue);
    auto lock = AudioMixer::I().Lock();
    voice_->stream = stream_;
}

float AudioSource::volume() const {
    auto lock = AudioMixer::I().Lock();
    return voice_->volume;
}

void AudioSource::SetVolume(float volume) {
    auto lock = AudioMixer::I().Lock();
    voice_->volume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioSource::pitch() const {
    auto lock = AudioMixer::I().Lock();
    return voice_->pitch;
}

void AudioSource::SetPitch(float pitch) {
    auto lock = AudioMixer::I().Lock();
    voice_->pitch = std::clamp(pitch, 0.01f, 3.0f);
}

bool AudioSource::loop() const {
    auto lock = AudioMixer::I().Lock();
    return voice_->loop;
}

void AudioSource::SetLoop(bool loop) {
    auto lock = AudioMixer::I().Lock();
    voice_->loop = loop;
}

bool AudioSource::mute() const {
    auto lock = AudioMixer::I().Lock();
    return voice_->mute;
}

void AudioSource::SetMute(bool mute) {
    auto lock = AudioMixer::I().Lock();
    voice_->mute = mute;
}

AudioBus AudioSource::bus() const {
    auto lock = AudioMixer::I().Lock();
    return voice_->outputBus;
}

void AudioSource::SetBus(AudioBus bus) {
    auto lock = AudioMixer::I().Lock();
    voice_->outputBus = bus == AudioBus::Effects ? AudioBus::Effects : AudioBus::Music;
}

void AudioSource::Play() {
    auto lock = AudioMixer::I().Lock();
    voice_->position = 0.0;
    voice_->playing = true;
}

void AudioSource::Pause() {
    auto lock = AudioMixer::I().Lock();
    voice_->playing = false;
}

void AudioSource::UnPause() {
    auto lock = AudioMixer::I().Lock();
    voice_->playing = voice_->clip || voice_->stream;
}

void AudioSource::Stop() {
    auto lock = AudioMixer::I().Lock();
    voice_->playing = false;
    voice_->position = 0.0;
}

bool AudioSource::isPlaying() const {
    auto lock = AudioMixer::I().Lock();
    return voice_->playing;
}

float AudioSource::time() const {
    auto lock = AudioMixer::I().Lock();
    return voice_->clip ? (float)(voice_->position / voice_->clip->frequency()) : 0.0f;
}

void AudioSource::GetOutputData(std::span<float> samples, int channel) const {
    const int c = std::clamp(channel, 0, 1);
    const size_t count = std::min(samples.size(), (size_t)kOutputHistoryFrames);
    std::fill(samples.begin(), samples.end(), 0.0f);
    auto lock = AudioMixer::I().Lock();
    const size_t skip = samples.size() - count;  // more than the history holds: the oldest are zeros
    for (size_t i = 0; i < count; ++i) {
        const size_t frame =
            (voice_->historyEnd + (size_t)kOutputHistoryFrames - count + i) % (size_t)kOutputHistoryFrames;
        samples[skip + i] = voice_->history[frame * 2 + (size_t)c];
    }
}

}  // namespace engine
