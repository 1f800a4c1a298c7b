#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AVChannelLayout;
struct AVFrame;
struct AVFilterGraph;
struct AVFilterContext;
struct SwrContext;

namespace engine {

// Turns decoded audio frames of any layout, format and rate into stereo float at the mixer rate
// (48 kHz) and, away from speed 1, changes the tempo without changing the pitch (FFmpeg's atempo
// filter). Every output block carries its media time, so a player can tell exactly which moment
// of the media the listener hears.
//
// Media time runs on the output side of the resampler: it starts at the first frame's time after
// a Reset and advances by the samples produced, so rounding never accumulates; a jump of more
// than 0.1 s in the input's timestamps is followed.
class AudioConverter {
public:
    static constexpr int kRate = 48000;

    struct Block {
        const float* samples;  // interleaved stereo
        int frames;
        double mediaTime;        // of the first frame
        double secondsPerFrame;  // media seconds per output frame: tempo / 48000
    };
    // Receives output; returns false to stop (the consumer went stale).
    using Sink = std::function<bool(const Block&)>;

    AudioConverter();
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    // Forgets all buffered audio (after a seek). Output before `trimBefore` is dropped.
    void Reset(double tempo, double trimBefore);
    // `frameTime` is the frame's presentation time in seconds.
    [[nodiscard]] bool Convert(const AVFrame* frame, double frameTime, const Sink& sink);
    // End of stream: emits everything still buffered.
    [[nodiscard]] bool Drain(const Sink& sink);

    double tempo() const { return tempo_; }
    const std::string& error() const { return error_; }

private:
    struct MonoUpmix {
        float gain = 0.0f;  // 0: resample to stereo directly
        bool afterResampling = false;
    };
    static MonoUpmix MonoToStereo(const AVChannelLayout& input, int inputRate);
    bool InputChanged(const AVFrame* frame) const;
    bool EnsureResampler(const AVFrame* frame);
    int Resample(const uint8_t* const* input, int count);
    bool Emit(const float* samples, int frames, const Sink& sink);
    bool BuildTempoGraph();
    void FreeTempoGraph();
    bool PullTempo(const Sink& sink);
    bool DrainTempo(const Sink& sink);
    bool DrainResampler(const Sink& sink);

    SwrContext* swr_ = nullptr;
    int inRate_ = 0;
    int inFormat_ = -1;
    AVChannelLayout* inLayout_;  // owned
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    AVFrame* graphIn_ = nullptr;
    AVFrame* graphOut_ = nullptr;
    double tempo_ = 1.0;
    double trimBefore_ = 0.0;
    double outMedia_ = NAN;     // media time of the resampler's next output frame
    double nextInput_ = NAN;    // expected time of the next input frame
    double segmentStart_ = 0;   // media time of the first frame fed to the tempo graph
    long long segmentIn_ = 0;   // frames fed to the tempo graph
    long long segmentOut_ = 0;  // frames it produced
    MonoUpmix upmix_;
    std::vector<float> buffer_;
    std::vector<float> scaledInput_;
    std::vector<float> monoOutput_;
    std::string error_;
};

}  // namespace engine
