#include "app/korvane/VideoChoice.h"

#include <cstdio>
#include <filesystem>

#include "game/platform/VideoLibrary.h"
#include "game/video/YoutubeUrl.h"

namespace korvane::app {

std::optional<std::string> ResolveVideo(const std::string& video, const char* command) {
    auto fail = [command](const std::string& message) {
        std::fprintf(stderr, "korvane %s: %s\n", command, message.c_str());
    };
    if (VideoLibrary::IsVideoID(video)) return video;
    if (auto id = YoutubeUrl::GetVideoID(video); id && VideoLibrary::IsVideoID(*id)) return id;
    std::error_code ec;
    if (std::filesystem::is_regular_file(video, ec)) {
        std::string error;
        if (auto id = VideoLibrary::AddFile(video, &error)) return id;
        fail(error);
        return std::nullopt;
    }
    fail(video + " is neither a video id, a watch address nor a file");
    return std::nullopt;
}

PlaySelection SelectionOf(const std::string& vid, Game::Level level, bool direct) {
    PlaySelection selection;
    selection.vid = vid;
    selection.level = level;
    selection.directTap = direct;
    for (const VideoLibrary::BundledVideo& bundled : VideoLibrary::Bundled())
        if (bundled.id == vid) {
            selection.title = bundled.title;
            selection.sec = bundled.lengthSec;
        }
    return selection;
}

}  // namespace korvane::app
