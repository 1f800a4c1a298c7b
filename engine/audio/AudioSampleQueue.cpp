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
        // A consumer waiting for more than fits must take what there is.
        producerBlocked_ = true;
        framesAvailable_.notify_all();
        spaceAvailable_.wait(lock, fits);
    }
    if (aborted_ || serial != serial_) return false;
    Chunk chunk;
    chunk.samples.assign(interleaved, interleaved + (size_t)frames * kChannels);
    chunk.frames = frames;
    chunk.mediaTime = mediaTime;
    chunk.secondsPerFrame = mediaSecondsPerFrame;
    chunks_.push_back(std::move(chunk));
    queued_ += frames;
    framesAvailable_.notify_all();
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
    if (waitSeconds > 0.0) {
        framesAvailable_.wait_for(lock, std::chrono::duration<double>(waitSeconds),
                                  [&] { return aborted_ || ended_ || producerBlocked_ || queued_ >= frames; });
    }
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
        if (chunk.read == chunk.frames) chunks_.pop_front();
    }
    if (done > 0) {
        clock_.wallEnd = blockStartWall + (double)done / (double)rate;
        queued_ -= done;
        producerBlocked_ = false;  // it has room now; a later wait is for its next push
        spaceAvailable_.notify_all();
    }
    return done;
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
