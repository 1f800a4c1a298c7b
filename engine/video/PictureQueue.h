#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

// One decoded picture, converted to RGBA8 rows top to bottom.
struct DecodedPicture {
    double time = 0.0;      // presentation time, seconds from the start of the media
    double duration = 0.0;  // until the next picture
    int width = 0;
    int height = 0;
    uint64_t serial = 0;
    std::vector<uint8_t> rgba;
};

// A small bounded queue of decoded pictures, from the video decoder thread to the main thread,
// in presentation order. Stale pictures (an older serial, after a seek) are refused on push and
// dropped on reset. Pixel buffers are recycled so that playback does not allocate per picture.
class PictureQueue {
public:
    explicit PictureQueue(int capacity);

    // Decoder: a buffer for the next picture (recycled when one is free).
    std::vector<uint8_t> TakeBuffer();
    // Decoder: blocks while full; false when `picture.serial` is stale or the queue was aborted.
    bool Push(DecodedPicture&& picture);
    void MarkEnd(uint64_t serial);

    // Main thread: removes every picture due at `time` and returns the latest of them (the
    // earlier ones are late and dropped). With `waitSeconds` > 0 it first waits until the
    // decoder has shown which picture is due: one later than `time` is queued, or the end.
    std::optional<DecodedPicture> TakeDue(double time, double waitSeconds = 0.0);
    // Main thread: waits for the first picture of the current serial; false on time-out or end.
    bool WaitForFirst(double waitSeconds);
    // Returns a shown picture's buffer for reuse.
    void Recycle(std::vector<uint8_t>&& buffer);

    void Reset(uint64_t serial);
    void Abort();

    bool empty() const;
    // The end was marked for the current serial and every picture was taken.
    bool drained() const;
    std::optional<double> firstTime() const;

private:
    bool DecidedLocked(double time) const;

    const int capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<DecodedPicture> pictures_;
    std::vector<std::vector<uint8_t>> spare_;
    uint64_t serial_ = 0;
    bool ended_ = false;
    bool aborted_ = false;
};

}  // namespace engine
