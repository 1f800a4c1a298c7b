/*
 * Produces a small still picture for a video file, from the PNG cache when that is fresh and
 * otherwise by decoding. Take runs the sequence: check for cancellation, wait for the lock, try
 * the cache, then Grab a frame, shrink it with FitInto and store it. The lock is shared by all
 * callers in the process, so requests from several threads queue up and are decoded one after
 * another. Failures come back as an empty result with a text in *error.
 */
#include "game/platform/VideoThumbnail.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/app/Application.h"
#include "engine/video/MediaDecoder.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

// One video is decoded at a time: a list of rows asks for all its pictures at once.
std::mutex decoding;

// A missing cache file sets ec and counts as stale. Each call has its own error code, since a
// success in the second would clear a failure of the first.
bool CacheIsFresh(const fs::path& cache, const fs::path& video) {
    std::error_code ec, videoEc;
    const auto cached = fs::last_write_time(cache, ec);
    const auto written = fs::last_write_time(video, videoEc);
    return !ec && !videoEc && cached >= written;
}

void Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// Written beside its final name first, so that a reader never finds half a picture.
bool WriteCache(const engine::Picture& picture, const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temporary =
        path.string() + ".tmp" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
    if (!picture.SavePng(temporary.string())) return false;
    // Both names are in one folder, so the rename replaces an older picture in a single step.
    fs::rename(temporary, path, ec);
    if (ec) fs::remove(temporary, ec);
    return !ec;
}

}  // namespace

std::string VideoThumbnail::CacheFolder() {
    return (fs::path(engine::Application::persistentDataPath()) / "thumbnails").string();
}

std::string VideoThumbnail::CachePath(std::string_view videoID) {
    return (fs::path(CacheFolder()) / (std::string(videoID) + ".png")).string();
}

std::optional<engine::Picture> VideoThumbnail::Take(const std::string& videoID, const std::string& videoFile,
                                                    std::string* error, const std::atomic<bool>* cancelled) {
    // Without a flag the request cannot be cancelled.
    const auto wanted = [&] {
        const bool dropped = cancelled && cancelled->load();
        if (dropped) Fail(error, "no longer wanted");
        return !dropped;
    };
    if (!wanted()) return std::nullopt;
    // SDL_image keeps its error text per thread: what it kept for this one goes when Take ends.
    struct EndDecoding {
        // Declared before the lock, so it runs after the lock is released, on each return from
        // here on.
        ~EndDecoding() { engine::Picture::EndDecodingThread(); }
    } endDecoding;
    const fs::path cache = CachePath(videoID);
    std::lock_guard lock(decoding);
    // Checked under the lock, so a second request for the same video finds the picture the first
    // one stored. A cached file that does not load falls through to a new decode.
    if (CacheIsFresh(cache, videoFile))
        if (auto cached = engine::Picture::Load(cache.string())) return cached;
    // The wait for the lock may have been long, so the flag is read again before the costly part;
    // once decoding starts it is not looked at.
    if (!wanted()) return std::nullopt;
    auto frame = Grab(videoFile, error);
    if (!frame) return std::nullopt;
    engine::Picture picture = FitInto(*frame, maxSide);
    // Without a cache the picture is still shown; it is taken again next time.
    (void)WriteCache(picture, cache);
    return picture;
}

std::optional<engine::Picture> VideoThumbnail::Grab(const std::string& videoFile, std::string* error) {
    engine::MediaDecoder::Options options;
    options.url = videoFile;
    options.decodeAudio = false;
    engine::MediaDecoder decoder(options);
    // This deadline covers opening only; the wait for the first picture below has its own
    // decodeTimeoutSec.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(decodeTimeoutSec);
    while (decoder.state() == engine::MediaDecoder::State::Opening && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (decoder.state() == engine::MediaDecoder::State::Failed) {
        Fail(error, decoder.error());
        return std::nullopt;
    }
    if (decoder.state() == engine::MediaDecoder::State::Opening) {
        Fail(error, "the video gave no picture in time");
        return std::nullopt;
    }
    if (!decoder.info().hasVideo) {
        Fail(error, "the file has no picture stream");
        return std::nullopt;
    }
    // The very first frame is often black (a fade-in); one a little way in shows the video.
    const double at = std::min(decoder.info().length * 0.1, latestFrameSec);
    // A 40 s video is read at 4 s and a 300 s one at the 10 s limit. A length of 0 leaves the
    // decoder at the start without a seek.
    if (at > 0) decoder.Seek(at, 1.0);
    if (!decoder.pictures().WaitForFirst(decodeTimeoutSec)) {
        Fail(error, "no picture decoded at " + std::to_string(at) + " s");
        return std::nullopt;
    }
    // Uses the time of the picture that arrived rather than `at`, as a seek need not land exactly
    // there.
    const auto first = decoder.pictures().firstTime();
    auto decoded = first ? decoder.pictures().TakeDue(*first) : std::nullopt;
    if (!decoded || decoded->width <= 0 || decoded->height <= 0) {
        Fail(error, "the decoded picture is empty");
        return std::nullopt;
    }
    return engine::Picture{decoded->width, decoded->height, std::move(decoded->rgba)};
}

engine::Picture VideoThumbnail::FitInto(const engine::Picture& picture, int side) {
    if (picture.width <= side && picture.height <= side) return picture;
    // The smaller ratio makes both sides fit: 1920x1080 into 512 scales by 0.267 and gives
    // 512x288.
    const double scale = std::min(double(side) / picture.width, double(side) / picture.height);
    engine::Picture out;
    // A very flat picture would round to nothing: 4000x2 into 512 gives a height of 0.256, which
    // is raised to 1.
    out.width = std::max(1, int(picture.width * scale + 0.5));
    out.height = std::max(1, int(picture.height * scale + 0.5));
    out.rgba.resize(size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // Each output row covers source rows y0 up to but not including y1, and the next begins at
        // y1, so none is skipped or counted twice. From 1080 rows to 288, row 0 takes 0 to 2 and
        // row 1 takes 3 to 6. The 64-bit product avoids overflow.
        const int y0 = int(int64_t(y) * picture.height / out.height);
        const int y1 = std::max(y0 + 1, int(int64_t(y + 1) * picture.height / out.height));
        for (int x = 0; x < out.width; ++x) {
            const int x0 = int(int64_t(x) * picture.width / out.width);
            const int x1 = std::max(x0 + 1, int(int64_t(x + 1) * picture.width / out.width));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = picture.Pixel(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const uint64_t count = uint64_t(y1 - y0) * (x1 - x0);
            uint8_t* o = &out.rgba[(size_t(y) * out.width + x) * 4];
            // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 3, not 2.
            for (int c = 0; c < 4; ++c) o[c] = uint8_t((sum[c] + count / 2) / count);
        }
    }
    return out;
}

}  // namespace korvane
