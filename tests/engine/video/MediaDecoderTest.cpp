#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/video/MediaDecoder.h"

namespace {

using engine::AudioSampleQueue;
using engine::DecodedPicture;
using engine::MediaDecoder;

const std::string kHits = KORVANE_DEMO_MEDIA_DIR "/korvDemo001.mp4";
constexpr int kRate = 48000;
constexpr double kWait = 20.0;  // seconds a test waits for the decoder before it fails

bool WaitReady(MediaDecoder& decoder) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWait);
    while (decoder.state() == MediaDecoder::State::Opening && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return decoder.state() == MediaDecoder::State::Ready;
}

std::unique_ptr<MediaDecoder> Open(const std::string& url, bool video = true, bool audio = true, double tempo = 1.0) {
    MediaDecoder::Options options;
    options.url = url;
    options.decodeVideo = video;
    options.decodeAudio = audio;
    options.tempo = tempo;
    auto decoder = std::make_unique<MediaDecoder>(options);
    EXPECT_TRUE(WaitReady(*decoder)) << decoder->error();
    return decoder;
}

// The pictures a player would show at `time`, sequentially from wherever the decoder is.
DecodedPicture PictureAt(MediaDecoder& decoder, double time) {
    auto picture = decoder.pictures().TakeDue(time, kWait);
    EXPECT_TRUE(picture.has_value()) << "no picture due at " << time;
    return picture ? std::move(*picture) : DecodedPicture{};
}

// Pops `frames` stereo frames from the queue, waiting for the decoder.
std::vector<float> TakeSound(AudioSampleQueue& queue, int frames, double* firstMediaTime = nullptr) {
    std::vector<float> out((size_t)frames * 2);
    int done = 0;
    bool first = true;
    while (done < frames) {
        const int n = queue.Pop(out.data() + (size_t)done * 2, frames - done, 0.0, kRate, kWait);
        if (first && n > 0 && firstMediaTime)
            *firstMediaTime = queue.clock().mediaEnd - n / (double)kRate * queue.clock().speed;
        first = false;
        if (n == 0) break;
        done += n;
    }
    out.resize((size_t)done * 2);
    return out;
}

std::vector<double> Onsets(const std::string& file) {
    std::ifstream in(file);
    std::vector<double> times;
    for (double t; in >> t;) times.push_back(t);
    return times;
}

// Start times of percussive hits in a mono signal: 5 ms windows whose mean absolute first
// difference jumps well above the window before (the bass tone barely moves the difference).
std::vector<double> DetectHits(const std::vector<float>& stereo, double secondsPerFrame) {
    std::vector<double> hits;
    const size_t frames = stereo.size() / 2;
    const size_t window = 240;
    double previous = 0.0;
    double lastHit = -1.0;
    for (size_t start = window; start + window < frames; start += window) {
        double energy = 0.0;
        for (size_t i = start; i < start + window; ++i) energy += std::abs(stereo[i * 2] - stereo[(i - 1) * 2]);
        energy /= (double)window;
        const double t = (double)start * secondsPerFrame;
        if (energy > 3.0 * previous + 0.02 && t - lastHit > 0.12) {
            hits.push_back(t);
            lastHit = t;
        }
        previous = energy;
    }
    return hits;
}

// Power of `hz` in the left channel (Goertzel).
double PowerAt(const std::vector<float>& stereo, double hz) {
    const double w = 2.0 * M_PI * hz / kRate;
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        const double s = stereo[i * 2] + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
}

TEST(MediaDecoderTest, OpensTheDemoVideoAndDecodesItsPicturesInOrder) {
    auto decoder = Open(kHits);
    const auto& info = decoder->info();
    EXPECT_NEAR(info.length, 60.0, 0.05);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 360);
    EXPECT_DOUBLE_EQ(info.frameRate, 30.0);
    EXPECT_TRUE(info.hasVideo && info.hasAudio && info.seekable);
    for (int frame = 0; frame < 45; ++frame) {
        const double at = frame / 30.0;
        DecodedPicture picture = PictureAt(*decoder, at + 1e-6);
        EXPECT_NEAR(picture.time, at, 1e-6) << "frame " << frame;
        ASSERT_EQ(picture.rgba.size(), 640u * 360u * 4u);
        EXPECT_EQ(picture.rgba[3], 255) << "opaque";
    }
}

TEST(MediaDecoderTest, TakingPicturesLateDropsTheOnesInBetween) {
    auto decoder = Open(kHits, true, false);
    EXPECT_NEAR(PictureAt(*decoder, 0.0).time, 0.0, 1e-6);
    // Three frame times later the queue holds frames 1..3; frame 3 is due, 1 and 2 are dropped.
    EXPECT_NEAR(PictureAt(*decoder, 0.1 + 1e-6).time, 0.1, 1e-6);
    EXPECT_NEAR(PictureAt(*decoder, 1.0 + 1e-6).time, 1.0, 1e-6) << "a late picture is skipped, never shown";
}

// A seek shows the very picture a sequential decode shows at the target, and its sound starts at
// the target's sample.
TEST(MediaDecoderTest, SeekLandsOnTheExactPictureAndSample) {
    auto reference = Open(kHits, true, false);
    auto decoder = Open(kHits);
    for (double target : {0.5, 2.0, 4.01, 7.3333, 11.99}) {
        decoder->Seek(target, 1.0);
        DecodedPicture landed = PictureAt(*decoder, target);
        EXPECT_LE(landed.time, target) << target;
        EXPECT_GT(landed.time + landed.duration, target) << target;
        DecodedPicture expected = PictureAt(*reference, target);
        EXPECT_NEAR(landed.time, expected.time, 1e-9) << target;
        EXPECT_TRUE(landed.rgba == expected.rgba) << "picture at " << target << " differs from a sequential decode";

        double mediaTime = -1.0;
        TakeSound(*decoder->audio(), 64, &mediaTime);
        EXPECT_NEAR(mediaTime, target, 1.0 / kRate) << target;
    }
}

// 8.0 s is on a key frame, so without pre-roll the sound would start at the AAC packet holding
// the target, whose first frame decodes wrong. The stretch holds the bass alone, where a
// misplaced sample would show and the resampler's sub-sample phase does not.
TEST(MediaDecoderTest, TheSoundOfASeekMatchesASequentialDecode) {
    auto reference = Open(kHits, false, true);
    auto decoder = Open(kHits, false, true);
    const int target = 8;
    const int frames = kRate / 5;
    const auto sequential = TakeSound(*reference->audio(), target * kRate + frames);
    decoder->Seek(target, 1.0);
    const auto sought = TakeSound(*decoder->audio(), frames);
    ASSERT_EQ(sought.size(), (size_t)frames * 2);
    double worst = 0.0;
    for (size_t i = 0; i < sought.size(); ++i)
        worst = std::max(worst, (double)std::abs(sought[i] - sequential[(size_t)target * kRate * 2 + i]));
    EXPECT_LT(worst, 5e-3);
}

// At tempo 0.5 the sound lasts twice as long, its hits come at twice their times, and the bass
// keeps its pitch (55 Hz, not 27.5 Hz).
TEST(MediaDecoderTest, HalfTempoDoublesTheDurationAndKeepsThePitch) {
    auto decoder = Open(kHits, false, true, 0.5);
    const double mediaSeconds = 12.0;
    const auto sound = TakeSound(*decoder->audio(), (int)(2 * mediaSeconds * kRate));
    ASSERT_EQ(sound.size(), (size_t)(2 * mediaSeconds * kRate) * 2);
    EXPECT_NEAR(decoder->audio()->clock().mediaEnd, mediaSeconds, 1e-6) << "media time runs at half the output rate";
    EXPECT_NEAR(decoder->audio()->clock().speed, 0.5, 1e-12);

    // Time stretching moves a transient by part of its window: within 20 ms of media time.
    const double until = 10.95;  // between two hits, so no hit is near the cut
    std::vector<double> expected;
    for (double t : Onsets(KORVANE_DEMO_MEDIA_DIR "/korvDemo001.onsets.txt"))
        if (t < until) expected.push_back(t);
    std::vector<double> hits;
    for (double outputTime : DetectHits(sound, 1.0 / kRate))
        if (outputTime / 2.0 < until) hits.push_back(outputTime / 2.0);
    ASSERT_EQ(hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i], expected[i], 0.02) << "hit " << i;

    // A stretch between hits: the bass alone.
    const size_t from = (size_t)(2 * 0.2 * kRate) * 2, to = (size_t)(2 * 0.9 * kRate) * 2;
    const std::vector<float> bass(sound.begin() + (std::ptrdiff_t)from, sound.begin() + (std::ptrdiff_t)to);
    EXPECT_GT(PowerAt(bass, 55.0), 50.0 * PowerAt(bass, 27.5));
}

TEST(MediaDecoderTest, AnUnreadableSourceFailsWithAReason) {
    MediaDecoder::Options options;
    options.url = "/nonexistent/video.mp4";
    MediaDecoder decoder(options);
    EXPECT_FALSE(WaitReady(decoder));
    EXPECT_EQ(decoder.state(), MediaDecoder::State::Failed);
    EXPECT_NE(decoder.error().find("cannot open /nonexistent/video.mp4"), std::string::npos) << decoder.error();
}

TEST(MediaDecoderTest, PicturesAndSoundEndWithTheMedia) {
    auto decoder = Open(kHits);
    decoder->Seek(59.5, 1.0);
    DecodedPicture last;
    while (auto picture = decoder->pictures().TakeDue(1e9, kWait)) last = std::move(*picture);
    EXPECT_NEAR(last.time, 60.0 - 1.0 / 30.0, 1e-6);
    EXPECT_TRUE(decoder->pictures().drained());
    const auto tail = TakeSound(*decoder->audio(), kRate);
    EXPECT_NEAR((double)tail.size() / 2 / kRate, 0.5, 0.03);
    EXPECT_TRUE(decoder->audio()->drained());
}

}  // namespace
