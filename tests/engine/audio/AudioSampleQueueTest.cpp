#include "engine/audio/AudioSampleQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using engine::AudioSampleQueue;

constexpr int kRate = 48000;
constexpr double kWait = 10.0;

// Frame f of the stream carries the value f on the left and -f on the right.
std::vector<float> Chunk(int first, int frames) {
    std::vector<float> samples((size_t)frames * 2);
    for (int f = 0; f < frames; ++f) {
        samples[(size_t)f * 2] = (float)(first + f);
        samples[(size_t)f * 2 + 1] = -(float)(first + f);
    }
    return samples;
}

// A decoder thread pushing uneven chunks into a small queue while the consumer takes blocks of
// another size with waits, as the headless mixer does: every frame arrives once, in order, with
// its media time, and the producer's blocking on a full queue never loses or repeats a chunk. (At
// 2,000 frames a block always fits beside the largest chunk, so every block is whole.)
TEST(AudioSampleQueue, WaitingConsumerGetsEveryFrameInOrder) {
    for (const int capacity : {2000, 8192}) {
        AudioSampleQueue queue(capacity);
        queue.Reset(1, 0.0);
        constexpr int kTotal = 200000;
        std::thread producer([&] {
            int pushed = 0;
            for (int k = 0; pushed < kTotal; ++k) {
                const int frames = std::min(kTotal - pushed, 300 + (k * 37) % 900);
                const auto samples = Chunk(pushed, frames);
                ASSERT_TRUE(queue.Push(samples.data(), frames, pushed / (double)kRate, 1.0 / kRate, 1));
                pushed += frames;
            }
            queue.MarkEnd(1);
        });
        std::vector<float> block(800 * 2);
        int taken = 0;
        bool inOrder = true;
        while (true) {
            const int n = queue.Pop(block.data(), 800, 0.0, kRate, kWait);
            if (n == 0) break;
            for (int f = 0; f < n; ++f) {
                inOrder = inOrder && block[(size_t)f * 2] == (float)(taken + f) &&
                          block[(size_t)f * 2 + 1] == -(float)(taken + f);
            }
            taken += n;
            // A block is whole until the very end of the stream.
            if (taken < kTotal) {
                EXPECT_EQ(n, 800) << "capacity " << capacity << " at " << taken;
            }
            EXPECT_DOUBLE_EQ(queue.clock().mediaEnd, taken / (double)kRate);
        }
        producer.join();
        EXPECT_TRUE(inOrder) << "capacity " << capacity;
        EXPECT_EQ(taken, kTotal) << "capacity " << capacity;
        EXPECT_TRUE(queue.drained());
    }
}

// A consumer that waits for more frames than the queue holds takes what there is once the producer
// cannot add its next chunk, instead of waiting out its time.
TEST(AudioSampleQueue, ConsumerWantingMoreThanFitsTakesWhatThereIs) {
    AudioSampleQueue queue(1000);
    queue.Reset(1, 0.0);
    std::thread producer([&] {
        for (int k = 0; k < 3; ++k) {
            const auto samples = Chunk(k * 600, 600);
            if (!queue.Push(samples.data(), 600, k * 600 / (double)kRate, 1.0 / kRate, 1)) return;
        }
    });
    std::vector<float> block(5000 * 2);
    const auto start = std::chrono::steady_clock::now();
    const int n = queue.Pop(block.data(), 5000, 0.0, kRate, kWait);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(n, 600);  // the first chunk; the second does not fit beside it
    EXPECT_LT(waited, kWait / 2);
    queue.Abort();
    producer.join();
}

// Reset drops what is queued and refuses the old serial; a blocked producer of it is released.
TEST(AudioSampleQueue, ResetReleasesABlockedProducerOfTheOldSerial) {
    AudioSampleQueue queue(1000);
    queue.Reset(1, 0.0);
    const auto samples = Chunk(0, 800);
    ASSERT_TRUE(queue.Push(samples.data(), 800, 0.0, 1.0 / kRate, 1));
    bool accepted = true;
    std::thread producer([&] { accepted = queue.Push(samples.data(), 800, 800.0 / kRate, 1.0 / kRate, 1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.Reset(2, 5.0);
    producer.join();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(queue.queuedFrames(), 0);
    EXPECT_DOUBLE_EQ(queue.clock().mediaEnd, 5.0);
}

}  // namespace
