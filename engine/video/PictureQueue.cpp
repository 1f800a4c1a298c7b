/*
 * Passes decoded pictures from a producer that blocks when the queue is full to a consumer that
 * picks by time. One mutex guards everything, and one condition variable serves both sides, so
 * changes wake all waiters and each rechecks its own condition. Reset moves the queue to a new
 * serial, after which Push and MarkEnd ignore callers still holding an old one. Pixel buffers
 * circulate through spare_.
 */
#include "engine/video/PictureQueue.h"

#include <chrono>

namespace engine {

namespace {
// Buffers kept for reuse beyond the queued pictures.
constexpr size_t kSpareBuffers = 2;
}  // namespace

// With a capacity of 0, Push would never find room.
PictureQueue::PictureQueue(int capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

std::vector<uint8_t> PictureQueue::TakeBuffer() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) return {};
    std::vector<uint8_t> buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

bool PictureQueue::Push(DecodedPicture&& picture) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return aborted_ || picture.serial != serial_ || (int)pictures_.size() < capacity_; });
    // A refused picture has not been moved from, so the caller still holds its buffer.
    if (aborted_ || picture.serial != serial_) return false;
    pictures_.push_back(std::move(picture));
    changed_.notify_all();
    return true;
}

void PictureQueue::MarkEnd(uint64_t serial) {
    std::lock_guard lock(mutex_);
    if (serial != serial_) return;
    ended_ = true;
    changed_.notify_all();
}

bool PictureQueue::DecidedLocked(double time) const {
    // Full counts as decided because Push cannot add a later picture until one is taken.
    if (aborted_ || ended_ || (int)pictures_.size() >= capacity_) return true;
    return !pictures_.empty() && pictures_.back().time > time;
}

std::optional<DecodedPicture> PictureQueue::TakeDue(double time, double waitSeconds) {
    std::unique_lock lock(mutex_);
    std::optional<DecodedPicture> due;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    // With capacity 2, time 0.10 and pictures at 0.00 and 0.04, the full queue is emptied and 0.04
    // is kept as due. The next round waits again; once 0.08 and 0.12 arrive, 0.08 replaces it and
    // is returned, while 0.12 stays queued.
    for (;;) {
        if (waitSeconds > 0.0) changed_.wait_until(lock, deadline, [&] { return DecidedLocked(time); });
        bool took = false;
        while (!pictures_.empty() && pictures_.front().time <= time) {
            if (due && spare_.size() < kSpareBuffers) spare_.push_back(std::move(due->rgba));
            due = std::move(pictures_.front());
            pictures_.pop_front();
            took = true;
        }
        if (took) changed_.notify_all();
        // A full queue of due pictures was emptied: wait again for the one after them.
        const bool more = waitSeconds > 0.0 && took && !ended_ && !aborted_ && pictures_.empty() &&
                          std::chrono::steady_clock::now() < deadline;
        if (!more) return due;
    }
}

bool PictureQueue::WaitForFirst(double waitSeconds) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::duration<double>(waitSeconds),
                      [&] { return aborted_ || ended_ || !pictures_.empty(); });
    // Pictures left after the end or an abort still count.
    return !pictures_.empty();
}

void PictureQueue::Recycle(std::vector<uint8_t>&& buffer) {
    std::lock_guard lock(mutex_);
    if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(buffer));
}

void PictureQueue::Reset(uint64_t serial) {
    std::lock_guard lock(mutex_);
    for (DecodedPicture& p : pictures_)
        if (spare_.size() < kSpareBuffers) spare_.push_back(std::move(p.rgba));
    pictures_.clear();
    serial_ = serial;
    ended_ = false;
    // Wakes a Push blocked on a full queue, which then sees its serial is stale and returns false.
    changed_.notify_all();
}

void PictureQueue::Abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
}

bool PictureQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pictures_.empty();
}

bool PictureQueue::drained() const {
    std::lock_guard lock(mutex_);
    return ended_ && pictures_.empty();
}

std::optional<double> PictureQueue::firstTime() const {
    std::lock_guard lock(mutex_);
    if (pictures_.empty()) return std::nullopt;
    return pictures_.front().time;
}

}  // namespace engine
