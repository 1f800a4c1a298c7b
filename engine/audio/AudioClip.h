#pragma once
#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound as float PCM, channels interleaved (frame i of channel c is data()[i * channels + c]).
// Made in code with Create + SetData, or read from a WAV file. The sample data is swapped as a
// whole on SetData, so the mixer thread always reads a complete, unchanging buffer.
class AudioClip {
public:
    // A silent clip of `lengthSamples` frames; nullptr when a size is not positive.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
    // Reads PCM (8, 16, 24 or 32-bit integer) or 32/64-bit float WAV files, plain or extensible.
    // nullptr on failure, with the reason in *error when given.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> LoadWavFromMemory(std::span<const unsigned char> bytes, std::string name,
                                                        std::string* error = nullptr);

    const std::string& name() const { return name_; }
    int samples() const { return samples_; }  // frames per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    float length() const { return (float)((double)samples_ / (double)frequency_); }

    // Copies interleaved samples in at frame `offsetSamples`; false when they do not fit.
    [[nodiscard]] bool SetData(std::span<const float> data, int offsetSamples);
    // Copies interleaved samples out from frame `offsetSamples`; false when out of range.
    [[nodiscard]] bool GetData(std::span<float> data, int offsetSamples) const;

    // The current sample buffer; the mixer holds it for one callback.
    std::shared_ptr<const std::vector<float>> buffer() const { return data_.load(); }

private:
    AudioClip(std::string name, int samples, int channels, int frequency);

    std::string name_;
    int samples_;
    int channels_;
    int frequency_;
    std::atomic<std::shared_ptr<const std::vector<float>>> data_;
};

}  // namespace engine
