#include "app/korvane/VideoChoice.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "game/platform/VideoLibrary.h"
#include "game/video/YoutubeUrl.h"

namespace korvane::app {

namespace {

struct AddedFile {
    std::string title;  // the file's name without its extension
    float lengthSec = 0;
};

// The files this run added to the video library, by their ids: a new record of one gets its file's
// name and length, as a file dropped on the hub does, instead of its id and no length.
std::map<std::string, AddedFile>& AddedFiles() {
    static std::map<std::string, AddedFile> files;
    return files;
}

}  // namespace

std::optional<std::string> ResolveVideo(const std::string& video, const char* command) {
    auto fail = [command](const std::string& message) {
        std::fprintf(stderr, "korvane %s: %s\n", command, message.c_str());
    };
    if (VideoLibrary::IsVideoID(video)) return video;
    if (auto id = YoutubeUrl::GetVideoID(video); id && VideoLibrary::IsVideoID(*id)) return id;
    std::error_code ec;
    if (std::filesystem::is_regular_file(video, ec)) {
        const VideoLibrary::Addition added = VideoLibrary::Add(video);
        if (!added.id) {
            fail(added.error);
            return std::nullopt;
        }
        AddedFiles()[*added.id] = {std::filesystem::path(video).stem().string(), static_cast<float>(added.lengthSec)};
        return added.id;
    }
    fail(video + " is neither a video id, a watch address nor a file");
    return std::nullopt;
}

PlaySelection SelectionOf(const std::string& vid, Game::Level level, bool direct) {
    PlaySelection selection;
    selection.vid = vid;
    selection.level = level;
    selection.directTap = direct;
    if (const auto added = AddedFiles().find(vid); added != AddedFiles().end()) {
        selection.title = added->second.title;
        selection.sec = added->second.lengthSec;
    }
    for (const VideoLibrary::BundledVideo& bundled : VideoLibrary::Bundled())
        if (bundled.id == vid) {
            selection.title = bundled.title;
            selection.sec = bundled.lengthSec;
        }
    return selection;
}

}  // namespace korvane::app
