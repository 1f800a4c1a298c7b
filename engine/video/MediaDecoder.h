#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/AudioSampleQueue.h"
#include "engine/video/PacketQueue.h"
#include "engine/video/PictureQueue.h"

struct AVFormatContext;
struct AVCodecContext;
struct SwsContext;

namespace engine {

// What a media source holds, known once it is open.
struct MediaInfo {
    double length = 0.0;  // seconds; 0 when the source does not say (a live stream)
    int width = 0;
    int height = 0;
    double frameRate = 0.0;
    bool hasVideo = false;  // a picture stream is being decoded
    bool hasAudio = false;  // a sound stream is being decoded
    bool seekable = false;
};

// Decodes one file or http(s) URL on worker threads: a demuxer thread that also opens the
// source (which may block on the network), and one decoder thread per stream. Pictures come out
// as RGBA in a small PictureQueue; sound comes out as 48 kHz stereo float, tempo-changed when
// asked, in an AudioSampleQueue. The demuxer reads ahead about a second of each stream and stops
// when every stream has enough (or 16 MB are queued), so memory stays bounded.
//
// Seek() gives a new serial: pictures and samples of older serials are refused at once, the
// decoders are flushed, and the first output after it is the picture showing the target and the
// sound from the target's exact sample.
class MediaDecoder {
public:
    struct Options {
        std::string url;
        std::vector<std::pair<std::string, std::string>> httpHeaders;  // sent with http(s) requests
        bool decodeVideo = true;
        bool decodeAudio = true;
        std::shared_ptr<AudioSampleQueue> audio;  // where the sound goes; required with decodeAudio
        double tempo = 1.0;                       // of the sound until the first seek
        double networkTimeoutSeconds = 15.0;
        // A dropped connection is opened again after 0, 1 and 3 s (FFmpeg doubles the wait up to
        // this); then the stream counts as broken. FFmpeg's own limit, 120 s, would freeze a play
        // for two minutes before it could say so.
        int reconnectDelayMaxSeconds = 4;
        int pictureQueueCapacity = 3;
        // Played at its own pace (a player with a sound device or a wall clock): pictures up to
        // 1080p are decoded on one thread, which keeps up many times over and spends about a fifth
        // less CPU than decoding frames in parallel; a seek's first picture takes longer to come.
        bool realTime = false;
    };
    enum class State { Opening, Ready, Failed };

    // Opens a local file and decodes the start of it, blocking the caller (a file opens in
    // milliseconds; `timeoutSeconds` bounds a slow disk): true when a picture or a sound stream
    // gave decoded output, with what the file holds in *info (its length, for one). Otherwise false,
    // with FFmpeg's reason in *reason when there is one.
    [[nodiscard]] static bool ProbeDecodable(const std::string& path, double timeoutSeconds,
                                             std::string* reason = nullptr, MediaInfo* info = nullptr);

    explicit MediaDecoder(Options options);
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    // Ready: open, and every decoded stream has produced its first output (or ended).
    State state() const { return state_.load(); }
    std::string error() const;
    // Set when a read error, not the end of the file, ended the streams (a file cut short, a
    // connection that dropped): what FFmpeg said and the media time reached. Empty while reading
    // goes on, after a clean end, and again after a seek (which reads anew).
    std::string readError() const;
    // Valid once the state is Ready.
    const MediaInfo& info() const { return info_; }

    // Main thread. Times are seconds from the start of the media, clamped to [0, length]. The
    // sound from `seconds` on is played at `tempo` (media seconds per second, pitch kept); a
    // tempo only changes with a seek, so the same calls always give the same samples.
    void Seek(double seconds, double tempo);
    // The tempo of the sound being decoded (main thread).
    double tempo() const { return tempo_; }
    uint64_t serial() const { return serial_.load(); }

    PictureQueue& pictures() { return pictures_; }
    const std::shared_ptr<AudioSampleQueue>& audio() const { return options_.audio; }

private:
    void Run();
    bool Open();
    bool OpenDecoder(int streamIndex, AVCodecContext*& context, int threads);
    void DemuxLoop();
    bool QueuesFull() const;
    void WakeDemuxerWhenLow(const PacketQueue& queue);
    void VideoLoop();
    void AudioLoop();
    void ReceivePictures(uint64_t serial, double target);
    void Fail(std::string error);
    void SetReadError(std::string error);
    void UpdateReady();
    void WakeDemuxer();
    double StreamSeconds(int64_t timestamp, int streamIndex) const;

    Options options_;
    std::atomic<State> state_{State::Opening};
    mutable std::mutex errorMutex_;
    std::string error_;
    std::string readError_;
    MediaInfo info_;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    double startOffset_ = 0.0;  // the source's first timestamp, seconds; media time 0 is there

    PacketQueue videoPackets_;
    PacketQueue audioPackets_;
    PictureQueue pictures_;
    std::atomic<bool> abort_{false};
    std::atomic<bool> videoReady_{false};
    std::atomic<bool> audioReady_{false};
    std::atomic<uint64_t> serial_{0};
    double tempo_ = 1.0;

    std::mutex seekMutex_;
    std::condition_variable seekWake_;  // a seek, the end, or room in the packet queues
    bool seekPending_ = false;
    double seekTarget_ = 0.0;
    double seekTempo_ = 1.0;
    uint64_t seekSerial_ = 0;

    std::thread demuxThread_;
    std::thread videoThread_;
    std::thread audioThread_;
};

}  // namespace engine
