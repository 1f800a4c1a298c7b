#include "engine/video/AudioConverter.h"

#include <algorithm>
#include <cstring>

#include "engine/video/FfmpegIncludes.h"

namespace engine {

namespace {

// atempo takes 0.5 to 100 per instance; slower tempos chain instances (0.25 = 0.5 x 0.5).
std::string TempoChain(double tempo) {
    std::string chain;
    while (tempo < 0.5) {
        chain += "atempo=0.5,";
        tempo /= 0.5;
    }
    char last[64];
    std::snprintf(last, sizeof last, "atempo=%.6f", tempo);
    return chain + last;
}

}  // namespace

AudioConverter::AudioConverter()
    : inLayout_(new AVChannelLayout{}), graphIn_(av_frame_alloc()), graphOut_(av_frame_alloc()) {}

AudioConverter::~AudioConverter() {
    FreeTempoGraph();
    swr_free(&swr_);
    av_frame_free(&graphIn_);
    av_frame_free(&graphOut_);
    av_channel_layout_uninit(inLayout_);
    delete inLayout_;
}

// The input changed its rate, sample format or channel layout since the resampler was set up.
bool AudioConverter::InputChanged(const AVFrame* frame) const {
    return frame->sample_rate != inRate_ || frame->format != inFormat_ ||
           av_channel_layout_compare(&frame->ch_layout, inLayout_) != 0;
}

void AudioConverter::Reset(double tempo, double trimBefore) {
    swr_free(&swr_);
    inFormat_ = -1;
    FreeTempoGraph();
    tempo_ = tempo;
    trimBefore_ = trimBefore;
    outMedia_ = NAN;
    nextInput_ = NAN;
}

// The gain a mono input gets on each side of stereo, and whether it is applied after the
// resampling: what the resampler itself would do when asked for stereo (its rematrix runs before
// the resampling unless the rate goes up a lot). 0 when the two sides would differ.
AudioConverter::MonoUpmix AudioConverter::MonoToStereo(const AVChannelLayout& input, int inputRate) {
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    double matrix[2][1] = {{0.0}, {0.0}};
    // The resampler's defaults for a float output: centre at -3 dB, no normalisation.
    if (swr_build_matrix2(&input, &stereo, M_SQRT1_2, M_SQRT1_2, 0.0, (double)INT_MAX, 1.0, &matrix[0][0], 1,
                          AV_MATRIX_ENCODING_NONE, nullptr) < 0 ||
        (float)matrix[0][0] != (float)matrix[1][0])
        return {};
    return {(float)matrix[0][0], 2.0f / 1.0f - 1.0f < (float)kRate / (float)inputRate - 1.0f};
}

bool AudioConverter::EnsureResampler(const AVFrame* frame) {
    if (swr_ && !InputChanged(frame)) return true;
    swr_free(&swr_);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout input{};
    av_channel_layout_copy(&input, &frame->ch_layout);
    if (input.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&input, input.nb_channels);
    // A mono float input is resampled as one channel and then copied to both sides, with the gain
    // the stereo resampler would give it: the same samples for half the resampling.
    const bool floatInput = frame->format == AV_SAMPLE_FMT_FLT || frame->format == AV_SAMPLE_FMT_FLTP;
    upmix_ = input.nb_channels == 1 && floatInput ? MonoToStereo(input, frame->sample_rate) : MonoUpmix{};
    AVChannelLayout* output = upmix_.gain != 0.0f ? &input : &stereo;
    int ret = swr_alloc_set_opts2(&swr_, output, AV_SAMPLE_FMT_FLT, kRate, &input, (AVSampleFormat)frame->format,
                                  frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    if (ret >= 0) ret = swr_init(swr_);
    if (ret < 0) {
        error_ = "cannot set up the audio resampler";
        swr_free(&swr_);
        return false;
    }
    inRate_ = frame->sample_rate;
    inFormat_ = frame->format;
    av_channel_layout_uninit(inLayout_);
    av_channel_layout_copy(inLayout_, &frame->ch_layout);
    return true;
}

// Resamples `count` input frames (nullptr: what the resampler still holds) into stereo in buffer_;
// returns the frames produced, or -1.
int AudioConverter::Resample(const uint8_t* const* input, int count) {
    const int capacity = swr_get_out_samples(swr_, count);
    if (capacity <= 0) return 0;
    buffer_.resize((size_t)capacity * 2);
    if (upmix_.gain == 0.0f) {
        uint8_t* out = reinterpret_cast<uint8_t*>(buffer_.data());
        return swr_convert(swr_, &out, capacity, const_cast<const uint8_t**>(input), count);
    }
    const float gain = upmix_.gain;
    const uint8_t* in = nullptr;
    if (input) {
        const float* samples = reinterpret_cast<const float*>(input[0]);
        if (upmix_.afterResampling) {
            in = input[0];
        } else {
            // Before the resampling: the gain on the input, as the stereo resampler's rematrix does it.
            scaledInput_.resize((size_t)count);
            float* scaled = scaledInput_.data();
            for (int i = 0; i < count; ++i) scaled[i] = samples[i] * gain;
            in = reinterpret_cast<const uint8_t*>(scaled);
        }
    }
    monoOutput_.resize((size_t)capacity);
    uint8_t* out = reinterpret_cast<uint8_t*>(monoOutput_.data());
    const int produced = swr_convert(swr_, &out, capacity, input ? &in : nullptr, input ? count : 0);
    const float* mono = monoOutput_.data();
    float* stereo = buffer_.data();
    const float after = upmix_.afterResampling ? gain : 1.0f;  // x * 1 is x exactly
    for (int i = 0; i < produced; ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i] * after;
    return produced;
}

bool AudioConverter::Convert(const AVFrame* frame, double frameTime, const Sink& sink) {
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0) return true;
    if (std::isnan(frameTime)) frameTime = std::isnan(nextInput_) ? 0.0 : nextInput_;
    const bool formatChanged = swr_ && InputChanged(frame);
    if (formatChanged && !DrainResampler(sink)) return false;
    if (!EnsureResampler(frame)) return false;
    if (std::isnan(outMedia_)) {
        outMedia_ = frameTime;
    } else if (std::abs(frameTime - nextInput_) > 0.1) {
        outMedia_ += frameTime - nextInput_;  // a gap or jump in the input: follow it
    }
    nextInput_ = frameTime + (double)frame->nb_samples / frame->sample_rate;

    const int produced = Resample(frame->extended_data, frame->nb_samples);
    if (produced < 0) {
        error_ = "audio resampling failed";
        return false;
    }
    return Emit(buffer_.data(), produced, sink);
}

bool AudioConverter::DrainResampler(const Sink& sink) {
    if (!swr_) return true;
    const int produced = Resample(nullptr, 0);
    return produced <= 0 || Emit(buffer_.data(), produced, sink);
}

// Resampled frames at outMedia_ go to the sink, through the tempo graph away from speed 1.
bool AudioConverter::Emit(const float* samples, int frames, const Sink& sink) {
    if (frames <= 0) return true;
    double mediaTime = outMedia_;
    outMedia_ += (double)frames / kRate;
    // Output before the trim point (a seek's target) is dropped to the frame, so a seek lands
    // exactly; the tempo graph's segment then starts at the target too.
    if (mediaTime < trimBefore_) {
        const int skip = std::min(frames, (int)std::llround((trimBefore_ - mediaTime) * kRate));
        samples += (size_t)skip * 2;
        frames -= skip;
        mediaTime += (double)skip / kRate;
        if (frames <= 0) return true;
    }
    if (tempo_ == 1.0) return sink(Block{samples, frames, mediaTime, 1.0 / kRate});

    if (!graph_) {
        if (!BuildTempoGraph()) return false;
        segmentStart_ = mediaTime;
        segmentIn_ = 0;
        segmentOut_ = 0;
    }
    graphIn_->nb_samples = frames;
    graphIn_->format = AV_SAMPLE_FMT_FLT;
    graphIn_->sample_rate = kRate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&graphIn_->ch_layout, &stereo);
    graphIn_->pts = segmentIn_;
    if (av_frame_get_buffer(graphIn_, 0) < 0) {
        error_ = "out of memory for the tempo filter";
        return false;
    }
    std::memcpy(graphIn_->data[0], samples, (size_t)frames * 2 * sizeof(float));
    segmentIn_ += frames;
    if (av_buffersrc_add_frame(source_, graphIn_) < 0) {  // takes the frame's data, leaves it empty
        av_frame_unref(graphIn_);
        error_ = "the tempo filter refused audio";
        return false;
    }
    return PullTempo(sink);
}

// Output frame k of a tempo segment is media time start + k * tempo / rate: atempo keeps the
// ratio of output to input length, so the mapping needs no timestamps from the filter.
bool AudioConverter::PullTempo(const Sink& sink) {
    while (av_buffersink_get_frame(sink_, graphOut_) >= 0) {
        const int frames = graphOut_->nb_samples;
        const double mediaTime = segmentStart_ + (double)segmentOut_ * tempo_ / kRate;
        segmentOut_ += frames;
        const bool more =
            sink(Block{reinterpret_cast<const float*>(graphOut_->data[0]), frames, mediaTime, tempo_ / kRate});
        av_frame_unref(graphOut_);
        if (!more) return false;
    }
    return true;
}

bool AudioConverter::DrainTempo(const Sink& sink) {
    if (!graph_) return true;
    bool ok = true;
    if (av_buffersrc_add_frame(source_, nullptr) >= 0) ok = PullTempo(sink);
    FreeTempoGraph();
    return ok;
}

bool AudioConverter::Drain(const Sink& sink) { return DrainResampler(sink) && DrainTempo(sink); }

bool AudioConverter::BuildTempoGraph() {
    graph_ = avfilter_graph_alloc();
    char args[160];
    std::snprintf(args, sizeof args, "sample_rate=%d:sample_fmt=flt:channel_layout=stereo:time_base=1/%d", kRate,
                  kRate);
    const AVSampleFormat formats[] = {AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_NONE};
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    bool ok =
        graph_ && outputs && inputs &&
        avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in", args, nullptr, graph_) >= 0 &&
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph_) >=
            0 &&
        av_opt_set_int_list(sink_, "sample_fmts", formats, AV_SAMPLE_FMT_NONE, AV_OPT_SEARCH_CHILDREN) >= 0;
    if (ok) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        ok = avfilter_graph_parse_ptr(graph_, TempoChain(tempo_).c_str(), &inputs, &outputs, nullptr) >= 0 &&
             avfilter_graph_config(graph_, nullptr) >= 0;
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (!ok) {
        error_ = "cannot set up the tempo filter for speed " + std::to_string(tempo_);
        FreeTempoGraph();
    }
    return ok;
}

void AudioConverter::FreeTempoGraph() {
    avfilter_graph_free(&graph_);
    source_ = nullptr;
    sink_ = nullptr;
}

}  // namespace engine
