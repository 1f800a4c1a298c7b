#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/platform/StreamSources.h"

namespace korvane {

// Videos on this machine, found before any network lookup: the library folder (the setting
// "videoLibraryFolder", relative to the data folder unless absolute; files named
// "<id>.mp4|webm|mkv") and the bundled demo videos (the setting "bundledVideoFolder", by default
// the build's media folder, listed in its demo-videos.json).
class VideoLibrary {
public:
    struct BundledVideo {
        std::string id;
        std::string title;
        float lengthSec = 0;
        std::string file;    // absolute path
        std::string onsets;  // absolute path of the onset list (seconds, one per line)
    };

    static std::string LibraryFolder();
    static std::string BundledFolder();
    static std::vector<BundledVideo> Bundled();

    // The library file of `videoID`, then the bundled one; none when neither exists.
    static std::optional<StreamSources> Find(std::string_view videoID);

    // What a file that no decoder can play is told apart by.
    static constexpr const char* notAVideoFile = "not a video file: no audio or picture stream that can be decoded";

    // Copies a local video file into the library under an id made from its contents (the same
    // file always gets the same id), unless it is there already. A file that cannot be decoded is
    // refused before anything is copied (`notAVideoFile`). The copy is written to a fresh
    // temporary file of its own (never through a name planted in the folder) and renamed into
    // place; temporary files that interrupted copies left are removed. The id, or none with the
    // reason in *error.
    static std::optional<std::string> AddFile(const std::string& path, std::string* error = nullptr);

    // Whose fault a refused file is: the file's (not a video the game plays), its access's (missing,
    // not readable), or this computer's (the copy into the library failed).
    enum class Refusal { None, NotAVideo, Unreadable, NotCopied };
    struct Addition {
        std::optional<std::string> id;  // set when the video is in the library
        double lengthSec = 0;           // the decoder's; 0 when the file does not say
        Refusal refusal = Refusal::None;
        std::string error;  // why it was refused
    };
    // AddFile with the video's length, or with whose fault a refusal is.
    static Addition Add(const std::string& path);

    // Opens the file with the decoder: none when a picture or a sound stream decodes (its length in
    // *lengthSec), else `notAVideoFile` (the decoder's own reason goes to the log).
    static std::optional<std::string> CheckDecodable(const std::string& path, double* lengthSec = nullptr);

    // True for the 11 characters of the video service's id alphabet [A-Za-z0-9_-].
    static bool IsVideoID(std::string_view text);
    // The "v" value of a watch address when it is a video id; none otherwise.
    static std::optional<std::string> IdOfWatchUrl(std::string_view url);
};

}  // namespace korvane
