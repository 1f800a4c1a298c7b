/*
 * Feeds one source's sound to the mixer and keeps its recent output readable. The public methods
 * write settings into a Voice under the mixer's lock, and the mixer runs the voice's MixInto. That
 * call fills a scratch buffer from the stream or else the clip, scales it, copies it into a ring
 * of recent output and adds it to the mix unless muted. A block without playback puts silence in
 * the ring instead, so the ring stays a continuous record for GetOutputData. The voice is in the
 * mixer only while the source is enabled.
 */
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
    // Fractional, since a step need not be a whole frame. Only RenderClip advances it, so it
    // stands still while a stream plays.
    double position = 0.0;  // in clip frames
    std::vector<float> history = std::vector<float>((size_t)kOutputHistoryFrames * 2, 0.0f);
    size_t historyEnd = 0;  // frame index after the newest output frame, modulo the history size
    std::vector<float> scratch;

    // Starts at the full size because the history is created zeroed; RecordHistory sets it back to
    // 0 and RecordSilence counts it up again.
    size_t silentFrames = kOutputHistoryFrames;  // the newest history frames known to be silence

    bool MixInto(float* out, int frames, double blockStartWall, double waitSeconds) override {
        if (frames <= 0) return false;
        if (!playing || !(stream || clip)) {
            RecordSilence(frames);
            return false;
        }
        const size_t count = (size_t)frames * 2;
        scratch.resize(count);
        const int produced =
            stream ? stream->Pop(scratch.data(), frames, blockStartWall, AudioMixer::kSampleRate, waitSeconds)
                   : RenderClip(frames);
        // A stream can run dry and a clip can end inside the block. Scratch may still hold an
        // earlier block's samples there, so the rest is cleared before it is recorded and mixed.
        std::fill(scratch.begin() + (std::ptrdiff_t)produced * 2, scratch.end(), 0.0f);
        if (volume != 1.0f)
            for (float& sample : scratch) sample *= volume;
        RecordHistory(scratch.data(), frames);
        // Leaving only at this point means a muted source still consumes its stream or clip, and
        // is at the right place when unmuted.
        if (mute) return false;
        for (size_t i = 0; i < count; ++i) out[i] += scratch[i];
        return true;
    }

    // The history is a ring of kOutputHistoryFrames stereo frames; the newest `frames` of `samples`
    // go in at historyEnd, in at most two straight copies.
    void RecordHistory(const float* samples, int frames) {
        const size_t size = (size_t)kOutputHistoryFrames;
        size_t n = std::min((size_t)frames, size);
        // A block longer than the ring keeps only its newest part: of 20000 frames the first 3616
        // are skipped and 16384 stored.
        samples += ((size_t)frames - n) * 2;
        while (n > 0) {
            // With historyEnd at 16000 and 1000 frames to store, the first run takes 384 up to the
            // ring's edge and the second 616 from index 0.
            const size_t run = std::min(n, size - historyEnd);
            std::copy_n(samples, run * 2, history.begin() + (std::ptrdiff_t)historyEnd * 2);
            samples += run * 2;
            n -= run;
            historyEnd = (historyEnd + run) % size;
        }
        silentFrames = 0;
    }

    // A stopped source's history fills with silence; once all of it is silence only its end moves.
    void RecordSilence(int frames) {
        const size_t size = (size_t)kOutputHistoryFrames;
        // Blocks of 512 frames need 32 silent calls to clear the ring; after that the fill is
        // skipped until RecordHistory runs again.
        if (silentFrames < size) {
            for (size_t n = std::min((size_t)frames, size), at = historyEnd; n > 0;) {
                const size_t run = std::min(n, size - at);
                std::fill_n(history.begin() + (std::ptrdiff_t)at * 2, run * 2, 0.0f);
                n -= run;
                at = (at + run) % size;
            }
            silentFrames = std::min(size, silentFrames + (size_t)frames);
        }
        historyEnd = (historyEnd + (size_t)frames) % size;
    }

    AudioBus bus() const override { return outputBus; }

    // Linear interpolation between clip frames, stepping by pitch x clip rate / mixer rate. Returns the
    // frames rendered: fewer when a clip that does not loop ends.
    int RenderClip(int frames) {
        auto data = clip->buffer();
        const int channels = clip->channels();
        const long long length = clip->samples();
        // A clip at half the mixer's rate and pitch 1 steps by 0.5, so every second output frame
        // falls midway between two clip frames.
        const double step = (double)pitch * clip->frequency() / AudioMixer::kSampleRate;
        for (int f = 0; f < frames; ++f) {
            // Tested before a frame is read, so a clip that ends exactly with a block still counts
            // as playing until the next block is rendered.
            if (position >= (double)length) {
                if (!loop) {
                    playing = false;
                    position = 0.0;
                    return f;
                }
                // Keeps the overshoot so that the loop stays in time: in a clip of 1000 frames,
                // position 1000.5 becomes 0.5, not 0.
                position = std::fmod(position, (double)length);
            }
            const long long i0 = (long long)position;
            // The last frame blends towards frame 0 when looping, which joins the ends; otherwise
            // it blends with itself and never reads past the clip.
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
        return frames;
    }
};

AudioSource::AudioSource() : voice_(std::make_unique<Voice>()) {}

// The mixer was given a raw pointer, so the voice is taken out before the unique_ptr frees it.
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
    // The old position may lie beyond the new clip's end. Whether the source is playing does not
    // change.
    voice_->position = 0.0;
}

void AudioSource::SetStream(std::shared_ptr<AudioSampleQueue> queue) {
    stream_ = std::move(queue);
    auto lock = AudioMixer::I().Lock();
    // The clip position is left alone, so going back to the clip resumes where it was.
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
    // The lower bound is above zero so that the clip position keeps moving forward.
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
    // Rewinds the clip only; a stream has no position here and continues with its next queued
    // frame.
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
    // The clip's own time, whatever the pitch; it does not follow a stream.
    return voice_->clip ? (float)(voice_->position / voice_->clip->frequency()) : 0.0f;
}

void AudioSource::GetOutputData(std::span<float> samples, int channel) const {
    const size_t c = (size_t)std::clamp(channel, 0, 1);
    const size_t size = (size_t)kOutputHistoryFrames;
    const size_t count = std::min(samples.size(), size);
    const size_t skip = samples.size() - count;  // more than the history holds: the oldest are zeros
    std::fill_n(samples.begin(), skip, 0.0f);
    auto lock = AudioMixer::I().Lock();
    const float* history = voice_->history.data();
    // Adding size first keeps the unsigned subtraction from wrapping. With historyEnd 100 and
    // count 1024 reading starts at 15460, giving runs of 924 and 100 frames.
    size_t frame = (voice_->historyEnd + size - count) % size;
    for (size_t i = skip; i < samples.size();) {
        const size_t run = std::min(samples.size() - i, size - frame);
        for (size_t k = 0; k < run; ++k) samples[i + k] = history[(frame + k) * 2 + c];
        i += run;
        frame = (frame + run) % size;
    }
}

}  // namespace engine
