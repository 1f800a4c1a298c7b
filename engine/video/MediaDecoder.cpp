#include "engine/video/MediaDecoder.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/video/AudioConverter.h"
#include "engine/video/FfmpegIncludes.h"

namespace engine {

namespace {

// The demuxer stops reading once each stream has this much queued (or the total passes kMaxQueuedBytes).
constexpr int kEnoughPackets = 25;
constexpr double kEnoughSeconds = 1.0;
constexpr int64_t kMaxQueuedBytes = 16 * 1024 * 1024;
constexpr int kMaxVideoThreads = 4;
// Real-time pictures up to this size are decoded on one thread (Options::realTime).
constexpr int64_t kOneThreadMaxPixels = 1920 * 1080;
// A seek reads from this much before its target when there is sound: decoders such as AAC and
// Opus need the previous frame to produce the first one right.
constexpr double kAudioPrerollSeconds = 0.1;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

bool IsNetworkUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The cores this process may run on (its affinity), which can be fewer than the machine has.
int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return (int)std::thread::hardware_concurrency();
}

// FFmpeg's own log lines would repeat on the console what error() reports.
void QuietFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

}  // namespace

MediaDecoder::MediaDecoder(Options options)
    : options_(std::move(options)), pictures_(options_.pictureQueueCapacity), tempo_(options_.tempo) {
    QuietFfmpegLog();
    if (!options_.decodeAudio) options_.audio.reset();
    if (options_.decodeAudio && !options_.audio) options_.audio = std::make_shared<AudioSampleQueue>(8192);
    if (options_.audio) options_.audio->Reset(0, 0.0);
    demuxThread_ = std::thread([this] { Run(); });
}

bool MediaDecoder::ProbeDecodable(const std::string& path, double timeoutSeconds, std::string* reason,
                                  MediaInfo* info) {
    Options options;
    options.url = path;
    MediaDecoder decoder(options);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The first output of either stream answers it; the other stream need not be waited for.
    auto gaveOutput = [&] { return !decoder.pictures().empty() || decoder.audio()->queuedFrames() > 0; };
    while (decoder.state() == State::Opening && !gaveOutput() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The streams' output comes after the source was opened and described, and through the queues'
    // locks, so the description is complete once there is output.
    if (gaveOutput()) {
        if (info) *info = decoder.info_;
        return true;
    }
    if (decoder.state() == State::Failed) {
        if (reason) *reason = decoder.error();
        return false;
    }
    if (decoder.state() == State::Opening) {
        if (reason) *reason = "nothing decoded within " + std::to_string((int)timeoutSeconds) + " s";
        return false;
    }
    // Ready also when every stream ended without output (streams whose packets are all damaged).
    if (!decoder.pictures().empty() || decoder.audio()->queuedFrames() > 0) {
        if (info) *info = decoder.info_;
        return true;
    }
    if (reason) *reason = "no stream gave a picture or a sound";
    return false;
}

MediaDecoder::~MediaDecoder() {
    abort_ = true;
    {
        std::lock_guard lock(seekMutex_);
        seekWake_.notify_all();
    }
    videoPackets_.Abort();
    audioPackets_.Abort();
    pictures_.Abort();
    if (options_.audio) options_.audio->Abort();
    if (demuxThread_.joinable()) demuxThread_.join();  // the decoder threads are started by it
    if (videoThread_.joinable()) videoThread_.join();
    if (audioThread_.joinable()) audioThread_.join();
    sws_freeContext(scaler_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    avformat_close_input(&format_);
}

std::string MediaDecoder::error() const {
    std::lock_guard lock(errorMutex_);
    return error_;
}

std::string MediaDecoder::readError() const {
    std::lock_guard lock(errorMutex_);
    return readError_;
}

void MediaDecoder::SetReadError(std::string error) {
    std::lock_guard lock(errorMutex_);
    readError_ = std::move(error);
}

void MediaDecoder::Fail(std::string error) {
    {
        std::lock_guard lock(errorMutex_);
        error_ = std::move(error);
    }
    state_ = State::Failed;
}

void MediaDecoder::Seek(double seconds, double tempo) {
    if (info_.length > 0.0) seconds = std::min(seconds, info_.length);
    seconds = std::max(0.0, seconds);
    const uint64_t serial = ++serial_;
    tempo_ = tempo;
    // Stale output is refused from this moment on, before the demuxer even sees the request.
    pictures_.Reset(serial);
    if (options_.audio) options_.audio->Reset(serial, seconds);
    std::lock_guard lock(seekMutex_);
    seekPending_ = true;
    seekTarget_ = seconds;
    seekTempo_ = tempo;
    seekSerial_ = serial;
    seekWake_.notify_all();
}

double MediaDecoder::StreamSeconds(int64_t timestamp, int streamIndex) const {
    if (timestamp == AV_NOPTS_VALUE) return NAN;
    return (double)timestamp * av_q2d(format_->streams[streamIndex]->time_base) - startOffset_;
}

void MediaDecoder::Run() {
    if (!Open()) return;
    if (info_.hasVideo) videoThread_ = std::thread([this] { VideoLoop(); });
    else pictures_.MarkEnd(0);
    if (info_.hasAudio) audioThread_ = std::thread([this] { AudioLoop(); });
    else if (options_.audio) options_.audio->MarkEnd(0);
    UpdateReady();
    DemuxLoop();
}

bool MediaDecoder::Open() {
    format_ = avformat_alloc_context();
    format_->interrupt_callback.callback = [](void* self) -> int {
        return static_cast<MediaDecoder*>(self)->abort_.load() ? 1 : 0;
    };
    format_->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    // A source reaches only its own kind of protocol: a playlist fetched over the network cannot
    // make FFmpeg read local files, and a local file cannot make it open connections.
    av_dict_set(&options, "protocol_whitelist",
                IsNetworkUrl(options_.url) ? "http,https,tls,tcp,crypto" : "file,crypto", 0);
    if (IsNetworkUrl(options_.url)) {
        av_dict_set_int(&options, "rw_timeout", (int64_t)(options_.networkTimeoutSeconds * 1e6), 0);
        av_dict_set_int(&options, "reconnect", 1, 0);
        av_dict_set_int(&options, "reconnect_delay_max", options_.reconnectDelayMaxSeconds, 0);
        std::string headers;
        for (const auto& [name, value] : options_.httpHeaders) {
            // A header value must not smuggle in further header lines.
            if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
                continue;
            if (name == "User-Agent") av_dict_set(&options, "user_agent", value.c_str(), 0);
            else headers += name + ": " + value + "\r\n";
        }
        if (!headers.empty()) av_dict_set(&options, "headers", headers.c_str(), 0);
    }
    int ret = avformat_open_input(&format_, options_.url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (ret < 0) {
        Fail("cannot open " + options_.url + ": " + AvError(ret));
        return false;
    }
    if ((ret = avformat_find_stream_info(format_, nullptr)) < 0) {
        Fail("cannot read the streams of " + options_.url + ": " + AvError(ret));
        return false;
    }
    if (format_->start_time != AV_NOPTS_VALUE) startOffset_ = (double)format_->start_time / AV_TIME_BASE;
    if (options_.decodeVideo) videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (options_.decodeAudio) audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Attached cover pictures are not a video.
    if (videoIndex_ >= 0 && (format_->streams[videoIndex_]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        videoIndex_ = -1;
    int threads = std::clamp(UsableCores(), 1, kMaxVideoThreads);
    if (videoIndex_ >= 0 && options_.realTime) {
        const AVCodecParameters* picture = format_->streams[videoIndex_]->codecpar;
        if ((int64_t)picture->width * picture->height <= kOneThreadMaxPixels) threads = 1;
    }
    if (videoIndex_ >= 0 && !OpenDecoder(videoIndex_, video_, threads)) return false;
    if (audioIndex_ >= 0 && !OpenDecoder(audioIndex_, audio_, 1)) return false;
    if (videoIndex_ < 0 && audioIndex_ < 0) {
        Fail(options_.url + " has no " + std::string(options_.decodeVideo ? "picture or sound" : "sound") + " to play");
        return false;
    }
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if ((int)i != videoIndex_ && (int)i != audioIndex_) format_->streams[i]->discard = AVDISCARD_ALL;

    info_.hasVideo = videoIndex_ >= 0;
    info_.hasAudio = audioIndex_ >= 0;
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        info_.length = (double)format_->duration / AV_TIME_BASE;
    if (info_.hasVideo) {
        info_.width = video_->width;
        info_.height = video_->height;
        const AVRational rate = av_guess_frame_rate(format_, format_->streams[videoIndex_], nullptr);
        info_.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    }
    info_.seekable = format_->pb && (format_->pb->seekable & AVIO_SEEKABLE_NORMAL) && info_.length > 0.0;
    return true;
}

bool MediaDecoder::OpenDecoder(int streamIndex, AVCodecContext*& context, int threads) {
    AVStream* stream = format_->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        Fail(std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id));
        return false;
    }
    context = avcodec_alloc_context3(codec);
    int ret = avcodec_parameters_to_context(context, stream->codecpar);
    context->pkt_timebase = stream->time_base;
    context->thread_count = threads;
    if (ret >= 0) ret = avcodec_open2(context, codec, nullptr);
    if (ret < 0) {
        Fail(std::string("cannot open the ") + codec->name + " decoder: " + AvError(ret));
        return false;
    }
    return true;
}

bool MediaDecoder::QueuesFull() const {
    if (videoPackets_.bytes() + audioPackets_.bytes() > kMaxQueuedBytes) return true;
    auto enough = [](const PacketQueue& q) {
        const double seconds = q.durationSeconds();
        return q.count() > kEnoughPackets && (seconds <= 0.0 || seconds > kEnoughSeconds);
    };
    return (videoIndex_ < 0 || enough(videoPackets_)) && (audioIndex_ < 0 || enough(audioPackets_));
}

// A decoder wakes the demuxer once the packets it reads from are down to half of what the demuxer
// stops at, so the demuxer refills in batches; without it a headless run faster than real time
// would wait out the demuxer's poll.
void MediaDecoder::WakeDemuxerWhenLow(const PacketQueue& queue) {
    const double seconds = queue.durationSeconds();
    // Only at half a queue: waking on every packet costs more in lock traffic than it saves.
    if (queue.count() <= kEnoughPackets / 2 || (seconds > 0.0 && seconds <= kEnoughSeconds / 2)) WakeDemuxer();
}

void MediaDecoder::DemuxLoop() {
    AVPacket* packet = av_packet_alloc();
    // Packets the decoders are done with, freed and reused here (see PacketQueue::GiveBack).
    std::vector<AVPacket*> spare;
    auto takeSpent = [&] {
        const size_t before = spare.size();
        videoPackets_.TakeSpent(spare);
        audioPackets_.TakeSpent(spare);
        for (size_t i = before; i < spare.size(); ++i) av_packet_unref(spare[i]);
    };
    uint64_t serial = 0;
    bool ended = false;
    double reached = 0.0;  // media seconds of the latest packet read, for the read error's text
    while (!abort_) {
        double target = 0.0;
        double tempo = 1.0;
        bool seek = false;
        {
            std::unique_lock lock(seekMutex_);
            // The decoders wake it (under this lock, so no wake-up is lost) when a queue is down
            // to half; the poll is only a safety net.
            if (!seekPending_ && (ended || QueuesFull()))
                seekWake_.wait_for(lock, std::chrono::milliseconds(50),
                                   [&] { return seekPending_ || abort_.load() || (!ended && !QueuesFull()); });
            if (seekPending_) {
                seek = true;
                target = seekTarget_;
                tempo = seekTempo_;
                serial = seekSerial_;
                seekPending_ = false;
            }
        }
        if (abort_) break;
        if (seek) {
            // The key frame at or before the target (less the sound's pre-roll); the decoders drop
            // what precedes the target.
            const double from = std::max(0.0, target - (audioIndex_ >= 0 ? kAudioPrerollSeconds : 0.0));
            const int64_t ts = (int64_t)std::llround((from + startOffset_) * AV_TIME_BASE);
            avformat_seek_file(format_, -1, INT64_MIN, ts, ts, 0);
            videoPackets_.Clear();
            audioPackets_.Clear();
            videoPackets_.PushMarker(PacketQueue::Kind::Flush, serial, target);
            audioPackets_.PushMarker(PacketQueue::Kind::Flush, serial, target, tempo);
            ended = false;
            reached = target;
            SetReadError("");
            continue;
        }
        if (ended || QueuesFull()) continue;
        const int ret = av_read_frame(format_, packet);
        if (ret < 0) {
            // The end of the file, or a read error (a file cut short, a dropped connection): both
            // end the streams, so what was read still plays; a read error is kept for the player to
            // report once it gets there. A later seek starts reading again.
            if (ret != AVERROR_EOF) {
                char at[32];
                std::snprintf(at, sizeof at, "%.1f", reached);
                SetReadError(std::string("the media breaks off after ") + at + " s: " + AvError(ret));
            }
            videoPackets_.PushMarker(PacketQueue::Kind::End, serial);
            audioPackets_.PushMarker(PacketQueue::Kind::End, serial);
            ended = true;
            continue;
        }
        PacketQueue* queue = packet->stream_index == videoIndex_   ? &videoPackets_
                             : packet->stream_index == audioIndex_ ? &audioPackets_
                                                                   : nullptr;
        if (!queue) {
            av_packet_unref(packet);
            continue;
        }
        const double duration = (double)packet->duration * av_q2d(format_->streams[packet->stream_index]->time_base);
        if (const double at = StreamSeconds(packet->pts, packet->stream_index); at > reached) reached = at;
        takeSpent();
        AVPacket* queued = spare.empty() ? av_packet_alloc() : spare.back();
        if (!spare.empty()) spare.pop_back();
        av_packet_move_ref(queued, packet);
        queue->PushPacket(queued, serial, duration);
    }
    av_packet_free(&packet);
    takeSpent();
    for (AVPacket*& spent : spare) av_packet_free(&spent);
}

// A decoder took a packet: the demuxer may read on (it waits while every queue has enough).
void MediaDecoder::WakeDemuxer() {
    // Taking the lock orders this wake-up after the demuxer's check of the queues (no wake-up is
    // lost); the notification after it lets a demuxer that preempts this thread take the lock at once.
    { std::lock_guard lock(seekMutex_); }
    seekWake_.notify_all();
}

void MediaDecoder::UpdateReady() {
    if (state_ != State::Opening) return;
    if ((!info_.hasVideo || videoReady_) && (!info_.hasAudio || audioReady_)) state_ = State::Ready;
}

void MediaDecoder::VideoLoop() {
    uint64_t serial = 0;
    double target = 0.0;
    PacketQueue::Item item;
    while (videoPackets_.Pop(item)) {
        WakeDemuxerWhenLow(videoPackets_);
        if (item.kind == PacketQueue::Kind::Flush) {
            avcodec_flush_buffers(video_);
            serial = item.serial;
            target = item.target;
            continue;
        }
        if (item.serial != serial) {
            if (item.packet) videoPackets_.GiveBack(item.packet);
            continue;
        }
        if (item.kind == PacketQueue::Kind::End) {
            avcodec_send_packet(video_, nullptr);
            ReceivePictures(serial, target);
            pictures_.MarkEnd(serial);
            videoReady_ = true;
            UpdateReady();
            continue;
        }
        // After a seek, a picture that ends before the target is never shown, and one that no other
        // picture refers to need not be decoded at all: the way to the target is shorter.
        const double at = StreamSeconds(item.packet->pts, videoIndex_);
        const double duration = (double)item.packet->duration * av_q2d(format_->streams[videoIndex_]->time_base);
        video_->skip_frame =
            !std::isnan(at) && duration > 0.0 && at + duration <= target - 1e-6 ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        avcodec_send_packet(video_, item.packet);  // a damaged packet is skipped; decoding goes on
        videoPackets_.GiveBack(item.packet);
        ReceivePictures(serial, target);
    }
}

void MediaDecoder::ReceivePictures(uint64_t serial, double target) {
    AVFrame* frame = av_frame_alloc();
    const double frameDuration = info_.frameRate > 0.0 ? 1.0 / info_.frameRate : 1.0 / 30.0;
    while (!abort_ && avcodec_receive_frame(video_, frame) >= 0) {
        const double time = StreamSeconds(frame->best_effort_timestamp, videoIndex_);
        const double duration = frame->pkt_duration > 0
                                    ? (double)frame->pkt_duration * av_q2d(format_->streams[videoIndex_]->time_base)
                                    : frameDuration;
        // After a seek, pictures that end before the target are decoded but never shown: the
        // first picture out is the one on screen at the target.
        if (std::isnan(time) || time + duration <= target + 1e-6) {
            av_frame_unref(frame);
            continue;
        }
        DecodedPicture picture;
        picture.time = time;
        picture.duration = duration;
        picture.width = frame->width;
        picture.height = frame->height;
        picture.serial = serial;
        picture.rgba = pictures_.TakeBuffer();
        picture.rgba.resize((size_t)frame->width * (size_t)frame->height * 4);
        scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, (AVPixelFormat)frame->format, frame->width,
                                       frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {frame->width * 4, 0, 0, 0};
        if (scaler_) sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
        av_frame_unref(frame);
        if (pictures_.Push(std::move(picture)) && !videoReady_) {
            videoReady_ = true;
            UpdateReady();
        }
    }
    av_frame_free(&frame);
}

void MediaDecoder::AudioLoop() {
    AudioConverter converter;
    AVFrame* frame = av_frame_alloc();
    uint64_t serial = 0;
    bool stale = false;  // the queue refused this serial's samples: wait for the next flush
    const std::shared_ptr<AudioSampleQueue>& queue = options_.audio;
    const AudioConverter::Sink sink = [&](const AudioConverter::Block& block) {
        if (!queue->Push(block.samples, block.frames, block.mediaTime, block.secondsPerFrame, serial)) return false;
        if (!audioReady_) {
            audioReady_ = true;
            UpdateReady();
        }
        return true;
    };
    auto receive = [&] {
        while (!abort_ && avcodec_receive_frame(audio_, frame) >= 0) {
            const double time = StreamSeconds(frame->best_effort_timestamp, audioIndex_);
            if (!stale) stale = !converter.Convert(frame, time, sink);
            av_frame_unref(frame);
        }
    };
    converter.Reset(options_.tempo, 0.0);
    PacketQueue::Item item;
    while (audioPackets_.Pop(item)) {
        WakeDemuxerWhenLow(audioPackets_);
        if (item.kind == PacketQueue::Kind::Flush) {
            // A fresh decoder rather than a flushed one: AAC's noise substitution keeps a random
            // state across flushes, and the sound after a seek must depend on the target alone.
            avcodec_free_context(&audio_);
            if (!OpenDecoder(audioIndex_, audio_, 1)) break;
            serial = item.serial;
            stale = false;
            converter.Reset(item.tempo, item.target);
            continue;
        }
        if (item.serial != serial) {
            if (item.packet) audioPackets_.GiveBack(item.packet);
            continue;
        }
        if (item.kind == PacketQueue::Kind::End) {
            avcodec_send_packet(audio_, nullptr);
            receive();
            if (!stale) stale = !converter.Drain(sink);
            queue->MarkEnd(serial);
            audioReady_ = true;
            UpdateReady();
            continue;
        }
        avcodec_send_packet(audio_, item.packet);
        audioPackets_.GiveBack(item.packet);
        receive();
    }
    av_frame_free(&frame);
}

}  // namespace engine
