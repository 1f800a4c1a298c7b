#include "engine/audio/AudioSampleQueue.h"

#include <algorithm>
#include <chrono>

namespace engine {

AudioSampleQueue::AudioSampleQueue(int capacityFrames) : capacity_(std::max(1, capacityFrames)) {}

bool AudioSampleQueue::Push(const float* interleaved, int frames, double mediaTime, double mediaSecondsPerFrame,
                            uint64_t serial) {
    if (frames <= 0) return true;
    std::unique_lock lock(mutex_);
    auto fits = [&] { return aborted_ || serial != serial_ || queued_ == 0 || queued_ + frames <= capacity_; };
    if (!fits()) {
        // A consumer waiting for more than fits must take what there is (see ProducerStuck).
        producerBlocked_ = true;
        producerWants_ = frames;
        if (consumerWants_ > 0) framesAvailable_.notify_one();
        spaceAvailable_.wait(lock, fits);
        producerBlocked_ = false;
        producerWants_ = 0;
    }
    if (aborted_ || serial != serial_) return false;
    Chunk chunk;
    if (!spare_.empty()) {
        chunk.samples = std::move(spare_.back());
        spare_.pop_back();
    }
    // Room for a little more than asked, so a reused buffer fits the next chunks of about its size.
    const size_t count = (size_t)frames * kChannels;
    if (chunk.samples.capacity() < count) chunk.samples.reserve(count + count / 4);
    chunk.samples.assign(interleaved, interleaved + count);
    chunk.frames = frames;
    chunk.mediaTime = mediaTime;
    chunk.secondsPerFrame = mediaSecondsPerFrame;
    chunks_.push_back(std::move(chunk));
    queued_ += frames;
    const bool wake = consumerWants_ > 0 && queued_ >= consumerWants_;
    lock.unlock();
    // Notified after the unlock: a woken consumer that preempts this thread finds the lock free.
    if (wake) framesAvailable_.notify_one();
    return true;
}

void AudioSampleQueue::MarkEnd(uint64_t serial) {
    std::lock_guard lock(mutex_);
    if (serial != serial_) return;
    ended_ = true;
    framesAvailable_.notify_all();
}

int AudioSampleQueue::Pop(float* out, int frames, double blockStartWall, int rate, double waitSeconds) {
    std::unique_lock lock(mutex_);
    if (waitSeconds > 0.0 && queued_ < frames) WaitForFrames(lock, frames, waitSeconds);
    int done = 0;
    while (done < frames && !chunks_.empty()) {
        Chunk& chunk = chunks_.front();
        const int n = std::min(frames - done, chunk.frames - chunk.read);
        std::copy_n(chunk.samples.begin() + (std::ptrdiff_t)chunk.read * kChannels, (size_t)n * kChannels,
                    out + (size_t)done * kChannels);
        chunk.read += n;
        done += n;
        // The end of the consumed samples, computed from the chunk's start so nothing accumulates.
        clock_.mediaEnd = chunk.mediaTime + (double)chunk.read * chunk.secondsPerFrame;
        clock_.speed = chunk.secondsPerFrame * (double)rate;
        if (chunk.read == chunk.frames) {
            if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(chunk.samples));
            chunks_.pop_front();
        }
    }
    bool wakeProducer = false;
    if (done > 0) {
        clock_.wallEnd = blockStartWall + (double)done / (double)rate;
        queued_ -= done;
        wakeProducer = ProducerMayGoOn(/*urgent=*/false);
    }
    lock.unlock();
    if (wakeProducer) spaceAvailable_.notify_one();
    return done;
}

// The consumer waits for `frames`, or the end, or a producer that cannot add more. It first asks
// for half a queue, so that a producer on the same core is not preempted after every chunk; if that
// takes long (a slow source), it takes the frames it needs as soon as they are there.
void AudioSampleQueue::WaitForFrames(std::unique_lock<std::mutex>& lock, int frames, double waitSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitSeconds));
    auto ready = [&](int wanted) { return aborted_ || ended_ || ProducerStuck() || queued_ >= wanted; };
    if (ProducerMayGoOn(/*urgent=*/true)) spaceAvailable_.notify_one();
    const int batch = std::max(frames, capacity_ / 2);
    consumerWants_ = batch;
    const auto batchDeadline = std::min(deadline, Clock::now() + Clock::duration(kBatchWait));
    framesAvailable_.wait_until(lock, batchDeadline, [&] { return ready(batch); });
    consumerWants_ = std::max(frames, 1);
    framesAvailable_.wait_until(lock, deadline, [&] { return ready(frames); });
    consumerWants_ = 0;
}

// Whether to wake a blocked producer: once its chunk fits and, unless a consumer waits for frames,
// a quarter of the queue is free, so that it queues several chunks per wake-up. Clears the flag.
bool AudioSampleQueue::ProducerMayGoOn(bool urgent) {
    if (!producerBlocked_ || ProducerStuck()) return false;
    if (!urgent && queued_ > 0 && capacity_ - queued_ < capacity_ / 4) return false;
    producerBlocked_ = false;
    return true;
}

// The producer waits and its chunk would not fit even now: a consumer must take what there is.
bool AudioSampleQueue::ProducerStuck() const {
    return producerBlocked_ && queued_ > 0 && queued_ + producerWants_ > capacity_;
}

void AudioSampleQueue::Reset(uint64_t serial, double mediaTime) {
    std::lock_guard lock(mutex_);
    chunks_.clear();
    queued_ = 0;
    serial_ = serial;
    ended_ = false;
    producerBlocked_ = false;
    clock_ = AudioStreamClock{mediaTime, -1e300, clock_.speed};
    spaceAvailable_.notify_all();
    framesAvailable_.notify_all();
}

void AudioSampleQueue::Abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    spaceAvailable_.notify_all();
    framesAvailable_.notify_all();
}

AudioStreamClock AudioSampleQueue::clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

uint64_t AudioSampleQueue::serial() const {
    std::lock_guard lock(mutex_);
    return serial_;
}

int AudioSampleQueue::queuedFrames() const {
    std::lock_guard lock(mutex_);
    return queued_;
}

bool AudioSampleQueue::drained() const {
    std::lock_guard lock(mutex_);
    return ended_ && queued_ == 0;
}

}  // namespace engine
