/*
 * Carries compressed packets and in-order markers from one thread to another under a single mutex,
 * while used packets travel back the other way. PushPacket and PushMarker append to items_ with a
 * matching entry in durations_, and Pop removes the front of both. The packet, byte and second
 * totals change in the same locked step, so they describe what is still queued. Packets handed to
 * GiveBack gather in spent_ until TakeSpent or the destructor takes them.
 */
#include "engine/video/PacketQueue.h"

#include "engine/video/FfmpegIncludes.h"

namespace engine {

PacketQueue::~PacketQueue() {
    Clear();
    for (AVPacket*& packet : spent_) av_packet_free(&packet);
}

void PacketQueue::PushPacket(AVPacket* packet, uint64_t serial, double durationSeconds) {
    std::unique_lock lock(mutex_);
    if (aborted_) {
        av_packet_free(&packet);
        return;
    }
    items_.push_back(Item{Kind::Packet, packet, serial, 0.0, 1.0});
    durations_.push_back(durationSeconds);
    ++packets_;
    bytes_ += packet->size;
    duration_ += durationSeconds;
    // Read under the lock: a receiver that is not waiting checks items_ before it sleeps, so it
    // finds this packet without a wake-up.
    const bool wake = waiting_;
    lock.unlock();
    // After the unlock: a woken decoder that preempts the demuxer finds the lock free.
    if (wake) available_.notify_one();
}

void PacketQueue::PushMarker(Kind kind, uint64_t serial, double target, double tempo) {
    std::lock_guard lock(mutex_);
    items_.push_back(Item{kind, nullptr, serial, target, tempo});
    // A marker lasts no time, but Pop takes the front of both deques, so they must stay the same
    // length.
    durations_.push_back(0.0);
    available_.notify_one();
}

bool PacketQueue::Pop(Item& item) {
    std::unique_lock lock(mutex_);
    if (!aborted_ && items_.empty()) {
        waiting_ = true;
        available_.wait(lock, [&] { return aborted_ || !items_.empty(); });
        waiting_ = false;
    }
    // Abort wins over queued items, which stay here until Clear or the destructor frees them.
    if (aborted_) return false;
    item = items_.front();
    items_.pop_front();
    const double d = durations_.front();
    durations_.pop_front();
    if (item.packet) {
        --packets_;
        bytes_ -= item.packet->size;
        duration_ -= d;
    }
    return true;
}

void PacketQueue::Clear() {
    std::lock_guard lock(mutex_);
    for (Item& item : items_) Free(item);
    items_.clear();
    durations_.clear();
    packets_ = 0;
    bytes_ = 0;
    duration_ = 0.0;
}

void PacketQueue::GiveBack(AVPacket* packet) {
    std::lock_guard lock(mutex_);
    spent_.push_back(packet);
}

void PacketQueue::TakeSpent(std::vector<AVPacket*>& out) {
    std::lock_guard lock(mutex_);
    out.insert(out.end(), spent_.begin(), spent_.end());
    spent_.clear();
}

void PacketQueue::Abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    available_.notify_all();
}

void PacketQueue::Free(Item& item) {
    if (item.packet) av_packet_free(&item.packet);
}

int PacketQueue::count() const {
    std::lock_guard lock(mutex_);
    return packets_;
}

int64_t PacketQueue::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

double PacketQueue::durationSeconds() const {
    std::lock_guard lock(mutex_);
    return duration_;
}

}  // namespace engine
