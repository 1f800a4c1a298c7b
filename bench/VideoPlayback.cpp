// The video player on a 720p30 H.264 + AAC clip, each figure next to its peer in the same run,
// with the process pinned to 2 cores (children inherit it):
//   - CPU seconds per second of real-time playback (sound through the SDL dummy device, pictures
//     converted to RGBA and put on the texture each frame) against mpv --no-config --vo=null --ao=null;
//     peak memory of both processes;
//   - untimed decoding of the whole clip (pictures to RGBA, sound to 48 kHz float) against ffmpeg -f null;
//   - time from a seek to its first correct picture against FFmpeg's exact seek done directly with
//     libavformat/libavcodec (key frame before the target, decode and drop up to it: what ffmpeg -ss does).
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>

#include "bench/support/BenchSupport.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/video/FfmpegIncludes.h"
#include "engine/video/MediaDecoder.h"
#include "engine/video/VideoPlayer.h"

namespace {

constexpr int kClipSeconds = 30;
constexpr double kPlaySeconds = 20.0;
const double kSeekTargets[] = {3.5, 7.9, 12.25, 17.6, 23.3, 26.95};

void InitApp() {
    engine::AppOptions options;
    options.dataDir = bench::PrivateTempDir() + "/data";
    engine::Application::Initialize(options);
}

void BM_PlaybackCpu_Korvane(benchmark::State& state) {
    const std::string clip = bench::Clip720(kClipSeconds);
    InitApp();
    for (auto _ : state) {
        engine::Runtime runtime(std::make_unique<bench::RealtimeBackend>());
        auto device = engine::SdlAudioDevice::Open();
        engine::GameObject* object = engine::GameObject::Create("video");
        object->AddComponent<engine::AudioSource>();
        auto* player = object->AddComponent<engine::VideoPlayer>();
        player->url = clip;
        player->Play();
        runtime.RunUntil([&] { return player->isPlaying(); }, 600);
        bench::ResetPeakMemory();
        const double cpu0 = bench::ProcessCpuSeconds(), wall0 = bench::SteadySeconds();
        int shown = 0;
        double lastPicture = player->frameTime();
        while (player->time() < kPlaySeconds && player->isPlaying()) {
            runtime.RunFrame();
            if (player->frameTime() != lastPicture) ++shown, lastPicture = player->frameTime();
        }
        const double wall = bench::SteadySeconds() - wall0;
        state.counters["cpu_s_per_s"] = (bench::ProcessCpuSeconds() - cpu0) / wall;
        state.counters["pictures_per_s"] = shown / wall;
        state.counters["peak_MB"] = bench::PeakMemoryKb() / 1024.0;
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_PlaybackCpu_Korvane)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_PlaybackCpu_Mpv(benchmark::State& state) {
    const std::string clip = bench::Clip720(kClipSeconds);
    for (auto _ : state) {
        const auto run = bench::RunChild({"mpv", "--no-config", "--vo=null", "--ao=null", "--really-quiet",
                                          "--length=" + std::to_string((int)kPlaySeconds), clip});
        if (run.exitCode != 0) state.SkipWithError("mpv did not run");
        state.counters["cpu_s_per_s"] = run.cpuSeconds / run.wallSeconds;
        state.counters["peak_MB"] = run.maxRssKb / 1024.0;
        state.SetIterationTime(run.wallSeconds);
    }
}
BENCHMARK(BM_PlaybackCpu_Mpv)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_DecodeAll_Korvane(benchmark::State& state) {
    const std::string clip = bench::Clip720(kClipSeconds);
    double realtimeSum = 0;
    for (auto _ : state) {
        const double start = bench::SteadySeconds();
        engine::MediaDecoder::Options options;
        options.url = clip;
        engine::MediaDecoder decoder(options);
        std::thread sound([&] {
            std::vector<float> buffer(4096 * 2);
            while (!decoder.audio()->drained() && decoder.state() != engine::MediaDecoder::State::Failed)
                decoder.audio()->Pop(buffer.data(), 4096, 0.0, 48000, 1.0);
        });
        int pictures = 0;
        for (int k = 0; !decoder.pictures().drained(); ++k) {
            // One picture at a time: each is due at its own frame time.
            if (auto picture = decoder.pictures().TakeDue(k / 30.0 + 1e-6, 10.0)) {
                ++pictures;
                decoder.pictures().Recycle(std::move(picture->rgba));
            }
        }
        sound.join();
        const double wall = bench::SteadySeconds() - start;
        state.counters["pictures"] = pictures;
        realtimeSum += kClipSeconds / wall;
        state.SetIterationTime(wall);
    }
    // The mean over the iterations, not the last one's figure.
    state.counters["x_realtime"] = benchmark::Counter(realtimeSum, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecodeAll_Korvane)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DecodeAll_FfmpegNull(benchmark::State& state) {
    const std::string clip = bench::Clip720(kClipSeconds);
    double realtimeSum = 0;
    for (auto _ : state) {
        const auto run = bench::RunChild({"ffmpeg", "-nostdin", "-v", "error", "-i", clip, "-f", "null", "-"});
        if (run.exitCode != 0) state.SkipWithError("ffmpeg did not run");
        realtimeSum += kClipSeconds / run.wallSeconds;
        state.SetIterationTime(run.wallSeconds);
    }
    state.counters["x_realtime"] = benchmark::Counter(realtimeSum, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecodeAll_FfmpegNull)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Seek to each target and wait for the picture that is on screen at it. Argument 1: the decoder as a
// real-time player opens it (one decoding thread up to 1080p), 0: as untimed decoding does.
void BM_SeekToPicture_Korvane(benchmark::State& state) {
    const std::string clip = bench::Clip720(kClipSeconds);
    engine::MediaDecoder::Options options;
    options.url = clip;
    options.decodeAudio = false;
    options.realTime = state.range(0) != 0;
    engine::MediaDecoder decoder(options);
    while (decoder.state() == engine::MediaDecoder::State::Opening)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    double total = 0;
    int seeks = 0;
    for (auto _ : state) {
        for (double target : kSeekTargets) {
            const double start = bench::SteadySeconds();
            decoder.Seek(target, 1.0);
            auto picture = decoder.pictures().TakeDue(target, 10.0);
            const double took = bench::SteadySeconds() - start;
            if (!picture || picture->time > target || picture->time + picture->duration <= target)
                state.SkipWithError("landed on the wrong picture");
            total += took;
            ++seeks;
        }
    }
    state.counters["ms_per_seek"] = total / seeks * 1000.0;
}
BENCHMARK(BM_SeekToPicture_Korvane)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SeekToPicture_FfmpegExact(benchmark::State& state) {
    const std::string clip = bench::Clip720(kClipSeconds);
    AVFormatContext* format = nullptr;
    avformat_open_input(&format, clip.c_str(), nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    context->pkt_timebase = stream->time_base;
    context->thread_count = 2;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const double tb = av_q2d(stream->time_base), frameTime = 1.0 / 30.0;
    double total = 0;
    int seeks = 0;
    for (auto _ : state) {
        for (double target : kSeekTargets) {
            const double start = bench::SteadySeconds();
            const int64_t ts = (int64_t)(target * AV_TIME_BASE);
            avformat_seek_file(format, -1, INT64_MIN, ts, ts, 0);
            avcodec_flush_buffers(context);
            bool found = false;
            while (!found && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == index) avcodec_send_packet(context, packet);
                av_packet_unref(packet);
                while (!found && avcodec_receive_frame(context, frame) >= 0) {
                    found = frame->best_effort_timestamp * tb + frameTime > target;
                    av_frame_unref(frame);
                }
            }
            total += bench::SteadySeconds() - start;
            ++seeks;
        }
    }
    state.counters["ms_per_seek"] = total / seeks * 1000.0;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
}
BENCHMARK(BM_SeekToPicture_FfmpegExact)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PinToCores(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
