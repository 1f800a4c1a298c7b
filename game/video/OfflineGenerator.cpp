/*
 * Generates a note sheet for one video by running a TubeAudioAnalyzer on the runtime's frames
 * until it terminates. Run sorts its input with ParseVideo, gives a local file straight to the
 * analyzer's stream or leaves an id to be resolved, then loops. While the analyzer has no player
 * yet, each turn looks for a failure or a timeout; once it has one, the turns only report
 * progress. The sheet is copied out only if no error text was set.
 */
#include "game/video/OfflineGenerator.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "game/platform/VideoLibrary.h"
#include "game/video/AnalyzerStream.h"
#include "game/video/TubeAudioAnalyzer.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

// A stream that is not prepared within this much real time counts as unplayable: yt-dlp has its
// own, shorter limit, and a local file prepares at once.
constexpr double kPrepareTimeoutSec = 90.0;
// Frames beyond the longest analysed video: the preparation and the end check's margin.
constexpr int kMaxFrames = (TubeAudioAnalyzer::notesMaxSec + 60) * 60;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Asks the video player before the audio player; Run takes an empty result as no failure.
std::string PlayerFailure(const AnalyzerStream& stream) {
    for (engine::VideoPlayer* player : {stream.youtubePlayer().videoPlayer(), stream.youtubePlayer().audioPlayer()})
        if (player && player->isFailed()) return player->error();
    return "";
}

}  // namespace

bool OfflineGenerator::ParseVideo(const std::string& video, std::string& file, std::string& videoID) {
    file.clear();
    videoID.clear();
    std::error_code ec;
    // Files come first, so a file whose name is also a valid id is played as a file. With the
    // error code, a failed check gives false instead of throwing.
    if (fs::is_regular_file(video, ec)) {
        file = fs::absolute(video, ec).string();
        return true;
    }
    if (VideoLibrary::IsVideoID(video)) {
        videoID = video;
        return true;
    }
    if (const auto id = YoutubeUrl::GetVideoID(video); id && VideoLibrary::IsVideoID(*id)) {
        videoID = *id;
        return true;
    }
    return false;
}

OfflineGenerator::Result OfflineGenerator::Run(engine::Runtime& runtime, const std::string& video,
                                               std::optional<int> seed,
                                               const std::function<void(const Progress&)>& onProgress) {
    Result result;
    std::string file, videoID;
    if (!ParseVideo(video, file, videoID)) {
        result.error = "not a file, a video id or a video address: " + video;
        return result;
    }
    // A file no decoder can play would only fail later, with a less telling reason.
    if (!file.empty()) {
        if (auto notDecodable = VideoLibrary::CheckDecodable(file)) {
            result.error = *notDecodable;
            return result;
        }
    }
    TubeAudioAnalyzer* analyzer = TubeAudioAnalyzer::Create();
    auto& stream = static_cast<AnalyzerStream&>(analyzer->youtubePlayer);  // what Create gives it
    if (!file.empty()) {
        stream.SetSources(StreamSources{file, "", {}, "file"});
        videoID = "localfile00";
    }
    // Must precede the frames below, in which the notes' cells and traces are drawn from rand.
    if (seed) analyzer->rand.SetSeed(*seed);
    analyzer->Play(videoID, {});

    const double started = SteadySeconds();
    double endSec = 0;
    double lastSec = 0;
    const engine::Ref<TubeAudioAnalyzer> alive(analyzer);
    while (alive && !analyzer->terminated && result.frames < kMaxFrames) {
        runtime.RunFrame();
        ++result.frames;
        if (AnalyzerPlayer* clock = analyzer->vp()) {
            // A 200 s video gives 196.7 s; a 2 s one gives 0, not -1.3.
            endSec = std::max(0.0, std::clamp(clock->length(), 1.0, double(TubeAudioAnalyzer::notesMaxSec)) - 3.3);
            // Termination stops the players, so the last time read before it is kept.
            if (!analyzer->terminated) lastSec = clock->time();
            if (onProgress && !analyzer->terminated) onProgress({lastSec, endSec});
            continue;
        }
        // Still preparing: stop at a failure, or give the resolver real time to answer.
        if (stream.youtubePlayer().resolution() == YoutubePlayer::Resolution::Failed) {
            result.error = "cannot find the streams of " + video;
        } else if (const std::string failure = PlayerFailure(stream); !failure.empty()) {
            result.error = "cannot play " + video + ": " + failure;
        } else if (SteadySeconds() - started > kPrepareTimeoutSec) {
            result.error = "the streams of " + video + " did not open in time";
        }
        if (!result.error.empty()) break;
        // Frames pass in simulated time; without this pause the wait would race through the frame
        // limit.
        if (stream.youtubePlayer().resolution() == YoutubePlayer::Resolution::Resolving)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop can also end without an error text, for instance at the limit of (1200 + 60) * 60 =
    // 75600 frames.
    if (result.error.empty() && !(alive && analyzer->terminated)) result.error = "the generator did not finish";
    if (result.error.empty()) {
        // notesIndex already counts the Terminate note, so the copy includes it and leaves out the
        // unused rest of the array.
        result.sheet.assign(analyzer->notes->begin(), analyzer->notes->begin() + analyzer->notesIndex);
        if (onProgress) onProgress({std::max(lastSec, endSec), endSec});
    }
    if (alive) engine::Object::Destroy(analyzer->gameObject());
    runtime.RunFrame();
    return result;
}

}  // namespace korvane
