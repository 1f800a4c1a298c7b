#include "engine/video/AudioConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/video/FfmpegIncludes.h"

namespace {

using engine::AudioConverter;

constexpr int kFrameSamples = 1024;
constexpr int kFrames = 40;

// Mono noise in decoder-sized frames, planar or packed float (one channel: the same bytes).
std::vector<AVFrame*> MonoNoise(int rate, AVSampleFormat format) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    std::vector<AVFrame*> frames;
    for (int k = 0; k < kFrames; ++k) {
        AVFrame* frame = av_frame_alloc();
        frame->format = format;
        frame->sample_rate = rate;
        frame->nb_samples = kFrameSamples;
        av_channel_layout_default(&frame->ch_layout, 1);
        EXPECT_GE(av_frame_get_buffer(frame, 0), 0);
        auto* samples = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < kFrameSamples; ++i) samples[i] = level(random);
        frames.push_back(frame);
    }
    return frames;
}

// What FFmpeg's resampler gives for the same frames when asked for 48 kHz stereo float directly.
std::vector<float> ResampledToStereo(const std::vector<AVFrame*>& frames) {
    SwrContext* swr = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    EXPECT_GE(swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, AudioConverter::kRate, &frames[0]->ch_layout,
                                  (AVSampleFormat)frames[0]->format, frames[0]->sample_rate, 0, nullptr),
              0);
    EXPECT_GE(swr_init(swr), 0);
    std::vector<float> all;
    auto convert = [&](const uint8_t** in, int count) {
        std::vector<float> out((size_t)swr_get_out_samples(swr, count) * 2 + 2);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
        const int produced = swr_convert(swr, &dst, (int)out.size() / 2, in, count);
        all.insert(all.end(), out.begin(), out.begin() + (std::ptrdiff_t)std::max(produced, 0) * 2);
    };
    for (const AVFrame* frame : frames) convert((const uint8_t**)frame->extended_data, frame->nb_samples);
    convert(nullptr, 0);
    swr_free(&swr);
    return all;
}

// A mono source is resampled as one channel and copied to both sides: the samples must be exactly
// those of resampling to stereo (which generated sheets depend on), at rates where the resampler
// applies the -3 dB gain before resampling and where it applies it after (a rate far below 48 kHz),
// and without resampling.
TEST(AudioConverter, MonoSourceGivesTheSamplesOfStereoResampling) {
    struct Case {
        int rate;
        AVSampleFormat format;
    };
    for (const Case c : {Case{44100, AV_SAMPLE_FMT_FLTP}, Case{44100, AV_SAMPLE_FMT_FLT},
                         Case{16000, AV_SAMPLE_FMT_FLTP}, Case{48000, AV_SAMPLE_FMT_FLTP}}) {
        const std::vector<AVFrame*> frames = MonoNoise(c.rate, c.format);
        AudioConverter converter;
        converter.Reset(1.0, 0.0);
        std::vector<float> got;
        const AudioConverter::Sink sink = [&](const AudioConverter::Block& block) {
            got.insert(got.end(), block.samples, block.samples + (size_t)block.frames * 2);
            return true;
        };
        for (size_t k = 0; k < frames.size(); ++k)
            ASSERT_TRUE(converter.Convert(frames[k], (double)k * kFrameSamples / c.rate, sink));
        ASSERT_TRUE(converter.Drain(sink));
        const std::vector<float> expected = ResampledToStereo(frames);
        ASSERT_EQ(got.size(), expected.size()) << "rate " << c.rate;
        ASSERT_GT(got.size(), (size_t)kFrames * kFrameSamples);
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0)
            << "rate " << c.rate << " format " << av_get_sample_fmt_name(c.format);
        for (AVFrame* frame : frames) av_frame_free(&frame);
    }
}

}  // namespace
