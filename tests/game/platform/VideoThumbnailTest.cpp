// The pictures of videos on this computer: taken by the real decoder from videos FFmpeg makes,
// scaled to fit 512 x 512, cached in the data folder and taken again when the video changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "game/platform/VideoThumbnail.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

class VideoThumbnailTest : public ::testing::Test {
protected:
    // `dir` is a member, so it is already made when this body runs. The app's data folder, and
    // with it the picture cache, is therefore new for each test.
    VideoThumbnailTest() {
        engine::AppOptions options;
        options.dataDir = dir.str();
        engine::Application::Initialize(options);
    }

    // A video of `size` that is black for its first half second and `colour` after.
    fs::path MakeVideo(const std::string& name, const std::string& size, const std::string& colour) {
        // Ten seconds at 10 frames a second; the black box covers the frames with t < 0.5, which
        // are the five from 0.0 to 0.4. The path stands in single quotes in the command, so `name`
        // must not contain one.
        const fs::path file = dir.path() / name;
        const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i color=c=" + colour + ":size=" + size +
                                 ":rate=10:duration=10 -vf \"drawbox=c=black:t=fill:enable='lt(t,0.5)'\" "
                                 "-c:v mpeg4 -q:v 2 '" +
                                 file.string() + "'";
        EXPECT_EQ(std::system(make.c_str()), 0) << make;
        return file;
    }

    // Looks at the centre pixel only. The margin of 12 allows for the lossy codec and the
    // conversion between colour formats.
    static void ExpectColour(const engine::Picture& picture, int r, int g, int b) {
        const uint8_t* p = picture.Pixel(picture.width / 2, picture.height / 2);
        EXPECT_NEAR(p[0], r, 12);
        EXPECT_NEAR(p[1], g, 12);
        EXPECT_NEAR(p[2], b, 12);
    }

    TempDir dir;
};

TEST_F(VideoThumbnailTest, AFrameAWayIntoTheVideoIsScaledToFitAndCached) {
    // 1280x720 shrinks by 512/1280 = 0.4 to 512 x 288, and 480x640 by 512/640 = 0.8 to 384 x 512.
    // 320x240 fits already and is not enlarged.
    const struct {
        const char* size;
        int width, height;
    } cases[] = {{"1280x720", 512, 288}, {"480x640", 384, 512}, {"320x240", 320, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string id = std::string("clip") + c.size;
        const fs::path video = MakeVideo(id + ".mp4", c.size, "red");
        std::string error;
        const auto picture = VideoThumbnail::Take(id, video.string(), &error);
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->width, c.width);
        EXPECT_EQ(picture->height, c.height);
        ExpectColour(*picture, 255, 0, 0);  // not the black first frame
        const auto cached = engine::Picture::Load(VideoThumbnail::CachePath(id));
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->width, c.width);
        // Exact equality: a call served from the cache must give the same pixels as the call that
        // decoded the video.
        EXPECT_EQ(cached->rgba, picture->rgba);
    }
}

TEST_F(VideoThumbnailTest, TheCacheIsUsedUntilTheVideoIsNewer) {
    const fs::path video = MakeVideo("song.mp4", "320x240", "blue");
    ASSERT_TRUE(VideoThumbnail::Take("song", video.string()));
    const fs::path cache = VideoThumbnail::CachePath("song");

    // A cached picture newer than the video is what Take gives, without decoding.
    engine::Picture green{2, 2, std::vector<uint8_t>(16, 0)};
    // Sets green and alpha of the four pixels; for i = 1 these are bytes 5 and 7. A width of 2
    // cannot come from the 320x240 video, so it shows which source Take used.
    for (int i = 0; i < 4; ++i) green.rgba[i * 4 + 1] = green.rgba[i * 4 + 3] = 255;
    ASSERT_TRUE(green.SavePng(cache.string()));
    auto picture = VideoThumbnail::Take("song", video.string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 2);

    // The video made again after it: taken anew.
    fs::last_write_time(video, fs::last_write_time(cache) + std::chrono::seconds(5));
    // Only the video's time has changed, not its content, so the time alone must make Take decode
    // again. Five seconds are well above the resolution of file times.
    picture = VideoThumbnail::Take("song", video.string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 320);
    ExpectColour(*picture, 0, 0, 255);
}

TEST_F(VideoThumbnailTest, FilesWithoutAPictureGiveNoneWithTheReason) {
    const fs::path sound = dir.path() / "tone.m4a";
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=2 -c:a aac '" +
                           sound.string() + "'")
                              .c_str()),
              0);
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(dir.path() / "notes.mp4") << "not a video";
    // Three different failures: media with sound but no picture, a file that is no media at all,
    // and a file that does not exist.
    for (const fs::path& file : {sound, dir.path() / "notes.mp4", dir.path() / "gone.mp4"}) {
        SCOPED_TRACE(file.filename().string());
        std::string error;
        EXPECT_FALSE(VideoThumbnail::Take(file.stem().string(), file.string(), &error));
        EXPECT_FALSE(error.empty());
        // A failed take must leave no cache file, or the next call could take it for a picture.
        EXPECT_FALSE(fs::exists(VideoThumbnail::CachePath(file.stem().string())));
    }
}

TEST_F(VideoThumbnailTest, ARowWantedNoMoreIsNotDecoded) {
    const fs::path video = MakeVideo("late.mp4", "320x240", "red");
    // Set before the call. The video itself can be decoded, so the flag is the only thing that can
    // stop it.
    const std::atomic<bool> cancelled = true;
    std::string error;
    EXPECT_FALSE(VideoThumbnail::Take("late", video.string(), &error, &cancelled));
    EXPECT_FALSE(fs::exists(VideoThumbnail::CachePath("late")));
}

TEST(VideoThumbnailFitTest, EachPixelIsTheMeanOfThoseItCovers) {
    // 4 x 2: left half 0 and 100, right half 200 and 40, fitted into 2 -> 2 x 1.
    engine::Picture picture{4, 2, {}};
    const uint8_t values[2][4] = {{0, 0, 200, 200}, {100, 100, 40, 40}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) picture.rgba.insert(picture.rgba.end(), {values[y][x], 0, 0, 255});
    // The factor is 2/4, so each result pixel covers 2 x 2 source pixels: (0 + 0 + 100 + 100) / 4
    // = 50 on the left and (200 + 200 + 40 + 40) / 4 = 120 on the right.
    const engine::Picture fitted = VideoThumbnail::FitInto(picture, 2);
    ASSERT_EQ(fitted.width, 2);
    ASSERT_EQ(fitted.height, 1);
    EXPECT_EQ(fitted.Pixel(0, 0)[0], 50);
    EXPECT_EQ(fitted.Pixel(1, 0)[0], 120);
    EXPECT_EQ(fitted.Pixel(1, 0)[3], 255);
    EXPECT_EQ(VideoThumbnail::FitInto(picture, 4).rgba, picture.rgba) << "a picture that fits stays as it is";
}

}  // namespace
}  // namespace korvane::test
