#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace engine {

// Where the listener is in a stream: the media time at the end of the samples the mixer consumed
// last, the wall time at which that end is heard, and the media seconds per wall second (the
// tempo) of those samples.
struct AudioStreamClock {
    double mediaEnd = 0.0;
    double wallEnd = -1e300;
    double speed = 1.0;

    // The media time heard at wall time `now`: the last consumed end, less what is still ahead of
    // the listener. Continuous between mixes; holds at mediaEnd once everything has been heard.
    double HeardAt(double now) const { return wallEnd > now ? mediaEnd - (wallEnd - now) * speed : mediaEnd; }
};

// A bounded, thread-safe queue of stereo float frames at the mixer rate, filled by a decoder
// thread and played by an AudioSource inside the mixer. Each pushed chunk carries the media time
// of its first frame and the media seconds per frame (the tempo over the mixer rate), so the clock
// stays exact across tempo changes and seeks.
//
// A seek or restart bumps the serial with Reset(); pushes carrying an older serial are refused,
// which is how a decoder learns that its samples are stale.
//
// Each side wakes the other only when it waits and can go on, in batches rather than a chunk per
// mix: a blocked producer once a quarter of the queue is free, a waiting consumer once half of it is
// queued (or, after a short wait, once it has enough). Chunk buffers are reused.
class AudioSampleQueue {
public:
    static constexpr int kChannels = 2;

    explicit AudioSampleQueue(int capacityFrames);

    // Producer. Blocks while the queue is full; false (nothing queued) when `serial` is stale or the
    // queue was aborted. A chunk larger than the capacity is accepted into an empty queue.
    bool Push(const float* interleaved, int frames, double mediaTime, double mediaSecondsPerFrame, uint64_t serial);
    // Producer: no more samples will come for `serial` (end of stream).
    void MarkEnd(uint64_t serial);

    // Consumer (the mixer). Copies up to `frames` frames into `out` and returns how many; the
    // block is taken to be heard from wall time `blockStartWall` on, one frame per 1/rate s.
    // With `waitSeconds` > 0 it first waits for enough frames or the end (the headless mixer
    // waits for the decoder so that a play is reproducible).
    int Pop(float* out, int frames, double blockStartWall, int rate, double waitSeconds = 0.0);

    // Main thread: drop everything, start a new serial whose clock holds at `mediaTime`.
    void Reset(uint64_t serial, double mediaTime);
    // Wakes and refuses every producer from now on (shutdown).
    void Abort();

    AudioStreamClock clock() const;
    uint64_t serial() const;
    int queuedFrames() const;
    int capacityFrames() const { return capacity_; }
    // The end was marked for the current serial and every frame has been consumed.
    bool drained() const;

private:
    struct Chunk {
        std::vector<float> samples;
        int frames = 0;
        int read = 0;
        double mediaTime = 0.0;
        double secondsPerFrame = 0.0;
    };

    // Enough for a full headless queue of decoder-sized chunks, so a steady stream allocates none.
    static constexpr size_t kSpareBuffers = 256;
    static constexpr std::chrono::milliseconds kBatchWait{20};

    void WaitForFrames(std::unique_lock<std::mutex>& lock, int frames, double waitSeconds);
    bool ProducerMayGoOn(bool urgent);
    bool ProducerStuck() const;

    const int capacity_;
    mutable std::mutex mutex_;
    std::condition_variable spaceAvailable_;
    std::condition_variable framesAvailable_;
    std::deque<Chunk> chunks_;
    int queued_ = 0;
    uint64_t serial_ = 0;
    bool ended_ = false;
    bool aborted_ = false;
    bool producerBlocked_ = false;           // the producer waits for space
    int producerWants_ = 0;                  // the frames of the chunk it waits to queue
    int consumerWants_ = 0;                  // frames a waiting consumer needs; 0 when none waits
    std::vector<std::vector<float>> spare_;  // buffers of consumed chunks, for the next pushes
    AudioStreamClock clock_;
};

}  // namespace engine
