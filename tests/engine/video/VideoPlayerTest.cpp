#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/DebugCapture.h"
#include "engine/core/GameObject.h"
#include "engine/video/MediaDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LoopbackFileServer.h"

namespace {

using engine::AudioSource;
using engine::GameObject;
using engine::VideoPlayer;

const std::string kHits = KORVANE_DEMO_MEDIA_DIR "/korvDemo001.mp4";
constexpr int kRate = 48000;
constexpr int kFramesPerStep = kRate / 60;
constexpr double kStep = 1.0 / 60.0;
constexpr double kFrameTime = 1.0 / 30.0;  // of the demo video

std::vector<double> Onsets() {
    std::ifstream in(KORVANE_DEMO_MEDIA_DIR "/korvDemo001.onsets.txt");
    std::vector<double> times;
    for (double t; in >> t;) times.push_back(t);
    return times;
}

struct VideoPlayerTest : ::testing::Test {
    korvane::test::HeadlessApp app;
    GameObject* object = GameObject::Create("video");
    AudioSource* speaker = object->AddComponent<AudioSource>();
    VideoPlayer* player = object->AddComponent<VideoPlayer>();

    void PrepareHits() {
        player->url = kHits;
        player->Prepare();
        ASSERT_TRUE(app.RunUntil([&] { return player->isPrepared(); }, 3)) << player->error();
    }
    // The sound mixed in the last frame (the headless mixer mixes one step per frame).
    std::vector<float> LastStepOfSound() {
        std::vector<float> out(kFramesPerStep);
        speaker->GetOutputData(out, 0);
        return out;
    }
};

TEST_F(VideoPlayerTest, PreparesShowsTheFirstPictureAndPlaysOnTheSimulatedClock) {
    PrepareHits();
    EXPECT_NEAR(player->length(), 60.0, 0.05);
    EXPECT_TRUE(player->canSetTime());
    ASSERT_TRUE(player->texture());
    EXPECT_EQ(player->texture()->width(), 640);
    EXPECT_EQ(player->texture()->height(), 360);
    EXPECT_EQ(player->frameTime(), 0.0) << "a prepared player shows its first picture";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0.0);

    player->Play();
    for (int frame = 1; frame <= 90; ++frame) {
        app.RunFrames(1);
        // The listener's position is the sound consumed: exactly one step per frame.
        ASSERT_NEAR(player->time(), frame * kStep, 1e-9) << frame;
        ASSERT_NEAR(player->frameTime(), std::floor(player->time() / kFrameTime + 1e-9) * kFrameTime, 1e-9) << frame;
    }
    EXPECT_TRUE(player->isPlaying());
}

// The texture holds the picture due, pixel for pixel, while the buffers of earlier pictures go back
// to the decoder and are filled again: compared with the pictures of a decoder of its own.
TEST_F(VideoPlayerTest, TheTextureHoldsThePictureDueWhileBuffersAreReused) {
    engine::MediaDecoder::Options options;
    options.url = kHits;
    options.decodeAudio = false;
    engine::MediaDecoder reference(options);
    PrepareHits();
    player->Play();
    int frame = 0;
    for (const double at : {1.0, 1.5, 2.0}) {
        while (frame < std::lround(at / kStep)) app.RunFrames(1), ++frame;
        ASSERT_NEAR(player->frameTime(), at, 1e-6);
        const auto picture = reference.pictures().TakeDue(at + 1e-6, 10.0);
        ASSERT_TRUE(picture.has_value());
        ASSERT_NEAR(picture->time, at, 1e-6);
        const auto shown = player->texture()->pixels();
        ASSERT_EQ(shown.size(), picture->rgba.size());
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), picture->rgba.begin())) << "at " << at;
    }
}

TEST_F(VideoPlayerTest, WithoutSoundTheClockIsTheSimulatedTimeTimesSpeed) {
    player->audioOutputMode = VideoPlayer::AudioOutputMode::None;
    PrepareHits();
    player->Play();
    app.RunFrames(30);
    EXPECT_NEAR(player->time(), 0.5, 1e-9);
    player->SetPlaybackSpeed(0.5f);
    app.RunFrames(30);
    EXPECT_NEAR(player->time(), 0.75, 1e-9);
    for (float v : LastStepOfSound()) ASSERT_EQ(v, 0.0f) << "no sound goes to the source";
}

TEST_F(VideoPlayerTest, ASeekLandsWithinOneFrameOfItsTarget) {
    PrepareHits();
    player->Play();
    app.RunFrames(10);
    for (double target : {30.0, 12.345, 2.0, 47.51}) {
        player->SetTime(target);
        EXPECT_NEAR(player->time(), target, 1e-9) << "the clock moves at once";
        app.RunFrames(1);
        EXPECT_LE(player->frameTime(), player->time()) << target;
        EXPECT_GT(player->frameTime() + kFrameTime, player->time()) << target;
        EXPECT_NEAR(player->frameTime(), target, kFrameTime) << target;
        // The sound starts on the sample nearest the target.
        EXPECT_NEAR(player->time(), target + kStep, 0.5 / kRate) << "then runs on from the target";
    }
}

TEST_F(VideoPlayerTest, PauseAndResumeTakeEffectInTheSameFrame) {
    PrepareHits();
    player->Play();
    app.RunFrames(20);
    player->Pause();
    const double paused = player->time();
    const double picture = player->frameTime();
    EXPECT_TRUE(player->isPaused());
    EXPECT_FALSE(player->isPlaying());
    app.RunFrames(30);
    EXPECT_EQ(player->time(), paused);
    EXPECT_EQ(player->frameTime(), picture);
    for (float v : LastStepOfSound()) ASSERT_EQ(v, 0.0f) << "paused: silence";

    player->Play();
    EXPECT_EQ(player->time(), paused);
    app.RunFrames(1);
    EXPECT_NEAR(player->time(), paused + kStep, 1e-9);
    double energy = 0.0;
    for (float v : LastStepOfSound()) energy += std::abs(v);
    EXPECT_GT(energy, 1.0) << "the sound is back in the first frame after resuming";
}

// Half speed: a stretch of media takes twice the (simulated) wall time, the hits arrive at twice
// their times and the bass keeps its 55 Hz.
TEST_F(VideoPlayerTest, HalfSpeedTakesTwiceTheTimeAtTheSamePitch) {
    PrepareHits();
    player->SetPlaybackSpeed(0.5f);
    player->Play();
    std::vector<float> heard;
    int frames = 0;
    while (player->time() < 6.0 && frames < 1000) {
        app.RunFrames(1);
        ++frames;
        const auto step = LastStepOfSound();
        heard.insert(heard.end(), step.begin(), step.end());
    }
    EXPECT_EQ(frames, 720) << "6 s of media in 12 s";

    // Hits: windows whose mean absolute first difference jumps (the bass barely moves it).
    std::vector<double> hits;
    double previous = 0.0, last = -1.0;
    for (size_t start = 240; start + 240 < heard.size(); start += 240) {
        double e = 0.0;
        for (size_t i = start; i < start + 240; ++i) e += std::abs(heard[i] - heard[i - 1]);
        e /= 240.0;
        const double media = (double)start / kRate * 0.5;
        if (e > 3.0 * previous + 0.02 && media - last > 0.06) hits.push_back(last = media);
        previous = e;
    }
    std::vector<double> expected;
    for (double t : Onsets())
        if (t < 5.9) expected.push_back(t);
    ASSERT_EQ(hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i], expected[i], 0.02) << i;

    // 55 Hz against 27.5 Hz over 0.2..0.9 s of media, where only the bass sounds.
    auto power = [&](double hz) {
        const double w = 2.0 * M_PI * hz / kRate;
        double s1 = 0, s2 = 0;
        for (size_t i = (size_t)(0.4 * kRate); i < (size_t)(1.8 * kRate); ++i) {
            const double s = heard[i] + 2.0 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        return s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    };
    EXPECT_GT(power(55.0), 50.0 * power(27.5));
}

TEST_F(VideoPlayerTest, PlayingToTheEndFinishes) {
    PrepareHits();
    player->SetTime(59.5);
    player->Play();
    ASSERT_TRUE(app.RunUntil([&] { return player->isFinished(); }, 60));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->time(), 60.0, 0.03);
    EXPECT_NEAR(player->frameTime(), 60.0 - kFrameTime, 1e-6);
    player->Play();
    app.RunFrames(1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_LT(player->time(), 0.1) << "playing after the end starts over";
}

// The clock runs on from the end of a sound track that is shorter than the picture.
TEST_F(VideoPlayerTest, ASoundTrackShorterThanThePictureStillPlaysToTheEnd) {
    const std::string clip = app.dataDir().str() + "/short-sound.mp4";
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=160x90:rate=30:duration=3 "
        "-f lavfi -i sine=frequency=440:duration=1 -c:v libx264 -preset ultrafast -c:a aac " +
        clip;
    ASSERT_EQ(std::system(command.c_str()), 0);
    player->url = clip;
    player->Play();
    ASSERT_TRUE(app.RunUntil([&] { return player->isFinished(); }, 300));
    EXPECT_NEAR(player->time(), 3.0, 0.05);
    EXPECT_NEAR(player->frameTime(), 3.0 - kFrameTime, 1e-6);
}

// Writes a clip with ffmpeg into the test's data folder; `arguments` are its inputs and codecs.
std::string MakeClip(const korvane::test::HeadlessApp& app, const std::string& name, const std::string& arguments) {
    const std::string clip = app.dataDir().str() + "/" + name;
    const std::string command = "ffmpeg -nostdin -v error -y " + arguments + " " + clip;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return clip;
}

// The first `bytes` of `file`, as a file cut short by an interrupted download or copy.
std::string CutShort(const std::string& file, size_t bytes, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GT(data.size(), bytes);
    const std::string cut = std::filesystem::path(file).parent_path() / name;
    std::ofstream(cut, std::ios::binary).write(data.data(), (std::streamsize)std::min(bytes, data.size()));
    return cut;
}

// Where the media data of an MP4 begins: the offset of its top-level "mdat" box.
size_t MediaDataOffset(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    size_t offset = 0;
    for (unsigned char header[8]; in.read(reinterpret_cast<char*>(header), 8);) {
        const size_t size = (size_t)header[0] << 24 | (size_t)header[1] << 16 | (size_t)header[2] << 8 | header[3];
        if (std::string(reinterpret_cast<char*>(header) + 4, 4) == "mdat" || size < 8) return offset;
        offset += size;
        in.seekg((std::streamoff)offset);
    }
    return offset;
}

// A clip whose index comes first (as a download made for streaming has it) says it is 20 s long
// however little of it arrived. The player plays what there is and then ends, or fails saying where
// the input broke off; it does not wait for pictures that cannot come.
TEST_F(VideoPlayerTest, AClipCutShortEndsWhereItsDataEnds) {
    const std::string whole =
        MakeClip(app, "whole.mp4",
                 "-f lavfi -i testsrc2=size=320x180:rate=30:duration=20 -f lavfi -i sine=frequency=440:duration=20 "
                 "-c:v libx264 -preset ultrafast -c:a aac -movflags +faststart");
    const struct {
        const char* name;
        size_t bytes;
        double maxEndSec;  // the clip holds less than this much of its pictures and sound
    } cases[] = {
        {"cut at 100 KB", 100000, 1.5},
        {"cut just after its index", MediaDataOffset(whole) + 8, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->Stop();
        player->url = CutShort(whole, c.bytes, "cut.mp4");
        player->Play();
        ASSERT_TRUE(
            app.RunUntil([&] { return player->isFinished() || player->isFailed(); }, (int)(c.maxEndSec * 60) + 30))
            << "still playing at " << player->time() << " s";
        EXPECT_FALSE(player->isPlaying());
        EXPECT_LE(player->time(), c.maxEndSec);
        // What a file holds runs out like its end: FFmpeg reads a cut MP4 to its end of file.
        EXPECT_TRUE(player->isFinished()) << player->error();
    }
}

// A stream whose connection drops mid-way and cannot be opened again: what arrived plays, then the
// player fails with where and why it broke off (after FFmpeg's reconnection attempts, 4 s).
TEST_F(VideoPlayerTest, AStreamThatBreaksOffMidWayFailsWithTheReason) {
    MakeClip(app, "stream.mp4",
             "-f lavfi -i testsrc2=size=320x180:rate=30:duration=20 -f lavfi -i sine=frequency=440:duration=20 "
             "-c:v libx264 -preset ultrafast -c:a aac -movflags +faststart");
    korvane::test::LoopbackFileServer server(app.dataDir().path());
    server.DropAfter(300000);
    player->url = server.Url("stream.mp4");
    player->Play();
    ASSERT_TRUE(app.RunUntil([&] { return player->isFinished() || player->isFailed(); }, 600));
    EXPECT_TRUE(player->isFailed());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_GT(player->time(), 1.0) << "what arrived was played";
    EXPECT_LT(player->time(), 5.0);
    EXPECT_NE(player->error().find("the media breaks off after"), std::string::npos) << player->error();
}

// Separate streams: the picture follows the sound player's clock. A sound stream that ends before
// the picture stream (cut short, or simply a little shorter) ends the picture player with it;
// otherwise its clock would stand still before the remaining pictures came due.
TEST_F(VideoPlayerTest, PicturesThatFollowASoundPlayerEndWithIt) {
    const std::string pictures = MakeClip(
        app, "pictures.mp4", "-f lavfi -i testsrc2=size=160x90:rate=30:duration=3 -c:v libx264 -preset ultrafast");
    const std::string sound = MakeClip(app, "sound.m4a", "-f lavfi -i sine=frequency=440:duration=1 -c:a aac");
    player->audioOnly = true;
    player->url = sound;
    GameObject* pictureObject = GameObject::Create("pictures");
    VideoPlayer* picture = pictureObject->AddComponent<VideoPlayer>();
    picture->audioOutputMode = VideoPlayer::AudioOutputMode::None;
    picture->url = pictures;
    picture->SetMasterClock(player);
    player->Prepare();
    picture->Prepare();
    ASSERT_TRUE(app.RunUntil([&] { return player->isPrepared() && picture->isPrepared(); }, 30));
    player->Play();
    picture->Play();
    ASSERT_TRUE(app.RunUntil([&] { return picture->isFinished(); }, 150))
        << "the picture at " << picture->time() << " s";
    EXPECT_TRUE(player->isFinished());
    EXPECT_NEAR(picture->time(), 1.0, 0.05);
    EXPECT_LE(picture->frameTime(), picture->time()) << "no picture later than the sound";
}

TEST_F(VideoPlayerTest, AudioOnlyPlaysTheSoundWithoutPictures) {
    player->audioOnly = true;
    PrepareHits();
    EXPECT_FALSE(player->texture());
    player->Play();
    app.RunFrames(61);
    EXPECT_NEAR(player->time(), 61 * kStep, 1e-9);
    double energy = 0.0;
    for (float v : LastStepOfSound()) energy += std::abs(v);
    EXPECT_GT(energy, 1.0);
}

TEST_F(VideoPlayerTest, StopReleasesAndAFailedSourceSaysWhy) {
    PrepareHits();
    player->Play();
    app.RunFrames(5);
    player->Stop();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(player->time(), 0.0);
    EXPECT_FALSE(player->texture());

    engine::DebugCapture log;
    player->url = "/nonexistent/clip.mp4";
    player->Play();
    app.RunFrames(2);
    EXPECT_TRUE(player->isFailed());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(log.Count("cannot open /nonexistent/clip.mp4"), 1);
}

TEST_F(VideoPlayerTest, AHeadlessPlayIsReproducible) {
    auto run = [&] {
        player->Stop();
        player->url = kHits;
        player->Play();
        std::vector<float> sound;
        std::vector<double> pictures;
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 20) player->SetTime(10.0);
            if (frame == 30) player->SetPlaybackSpeed(0.5f);
            app.RunFrames(1);
            const auto step = LastStepOfSound();
            sound.insert(sound.end(), step.begin(), step.end());
            pictures.push_back(player->frameTime());
        }
        player->SetPlaybackSpeed(1.0f);
        return std::make_pair(sound, pictures);
    };
    const auto first = run();
    const auto second = run();
    EXPECT_TRUE(first.first == second.first);
    EXPECT_EQ(first.second, second.second);
}

}  // namespace
