#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

struct AVPacket;

namespace engine {

// The compressed packets of one stream, from the demuxer thread to that stream's decoder thread.
// Besides packets it carries the two markers a decoder must act on in order: Flush (a seek: drop
// the decoder's state, everything after is at or after `target` under the new `serial`) and End.
// Pushing never blocks; the demuxer bounds the queues itself (see MediaDecoder).
class PacketQueue {
public:
    enum class Kind { Packet, Flush, End };
    struct Item {
        Kind kind = Kind::Packet;
        AVPacket* packet = nullptr;  // owned by the item's receiver
        uint64_t serial = 0;
        double target = 0.0;  // Flush: the seek target in seconds
        double tempo = 1.0;   // Flush: the tempo of the sound from the target on
    };

    PacketQueue() = default;
    ~PacketQueue();
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    // Takes ownership of `packet`.
    void PushPacket(AVPacket* packet, uint64_t serial, double durationSeconds);
    void PushMarker(Kind kind, uint64_t serial, double target = 0.0, double tempo = 1.0);
    // Blocks until an item arrives; false once aborted.
    bool Pop(Item& item);
    // Drops every queued item (packets are freed).
    void Clear();
    // Receiver: hands a packet it is done with back to be freed by the demuxer (TakeSpent), so that
    // packet memory is allocated and freed on the one thread, as the allocator handles best.
    void GiveBack(AVPacket* packet);
    // Demuxer: the packets given back since the last call.
    void TakeSpent(std::vector<AVPacket*>& out);
    void Abort();

    int count() const;
    int64_t bytes() const;
    double durationSeconds() const;

private:
    void Free(Item& item);

    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::deque<Item> items_;
    std::deque<double> durations_;
    std::vector<AVPacket*> spent_;
    int packets_ = 0;
    int64_t bytes_ = 0;
    double duration_ = 0.0;
    bool aborted_ = false;
    bool waiting_ = false;  // the decoder waits in Pop
};

}  // namespace engine
