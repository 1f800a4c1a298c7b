#include "app/korvane/PlayCommand.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/VideoLibrary.h"
#include "game/scenes/VideoPlayScene.h"
#include "game/video/YoutubeUrl.h"

namespace korvane::app {

namespace {

// The video id of VIDEO, copying a local file into the library; none with a message on stderr.
std::optional<std::string> ResolveVideo(const std::string& video) {
    if (VideoLibrary::IsVideoID(video)) return video;
    if (auto id = YoutubeUrl::GetVideoID(video); id && VideoLibrary::IsVideoID(*id)) return id;
    std::error_code ec;
    if (std::filesystem::is_regular_file(video, ec)) {
        std::string error;
        if (auto id = VideoLibrary::AddFile(video, &error)) return id;
        std::fprintf(stderr, "korvane play: %s\n", error.c_str());
        return std::nullopt;
    }
    std::fprintf(stderr, "korvane play: %s is neither a video id, a watch address nor a file\n", video.c_str());
    return std::nullopt;
}

}  // namespace

void PlayCommand::Add(CLI::App& cli) {
    command_ = cli.add_subcommand("play", "Play a video (an id, a watch address or a local file) to its end");
    command_->add_option("VIDEO", video_, "Video id, watch address or local video file")->required();
    command_->add_option("--speed", speed_, "Playback speed")->check(CLI::IsMember({0.5f, 1.0f}))->capture_default_str();
}

int PlayCommand::Run(const GlobalOptions& options) {
    auto runtime = StartEngine(options);
    const auto id = ResolveVideo(video_);
    if (!id) return 2;
    EJSaveData::SetString(SaveKey::vid, *id);

    const bool headless = runtime->backend().IsHeadless();
    int lastPercent = -1;
    VideoPlayScene::Options scene;
    scene.speed = speed_;
    scene.onProgress = [&](float ratio) {
        const int percent = (int)(ratio * 100.0f);
        if (percent / 10 == lastPercent / 10) return;
        lastPercent = percent;
        std::fprintf(stderr, "\rloading %3d%%", percent);
        if (percent >= 100) std::fputc('\n', stderr);
    };
    scene.onEnd = [&](const VideoPlayScene::Result& result) {
        if (headless) {
            const nlohmann::ordered_json json = {{"video", result.videoID},   {"speed", speed_},
                                                 {"lengthSec", result.lengthSec}, {"playedSec", result.playedSec},
                                                 {"clockSec", result.clockSec}, {"frames", result.frames}};
            std::puts(json.dump().c_str());
        }
        engine::Application::Quit(0);
    };
    VideoPlayScene::Register(scene);
    engine::SceneManager::LoadScene(VideoPlayScene::kName);
    return runtime->Run();
}

}  // namespace korvane::app
