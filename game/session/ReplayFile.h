#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/headless/InputScript.h"
#include "game/session/Game.h"
#include "game/session/ResultPoints.h"

namespace korvane {

// The seeds of a play's effect generators (the shared Rand and ExRand), chosen when the video
// starts and kept in its replay: camera shakes move the cells under the touches.
struct ReplaySeeds {
    int32_t rand = 0;
    uint32_t exRand = 0;
    // Drawn from the system's random source; never 0 for Rand, whose 0 means "use the clock".
    static ReplaySeeds Fresh();
};

// A recorded play: an input script (the touches and keys the backend delivered, and for a window
// play a line per frame with its frame time and the clock's video readings) behind a header of
// "#!" lines that the script's parser skips as comments:
//
//     #!korvane-replay 1               the format; a later one is refused
//     #! game 0.9.0                    the version of the game that recorded it
//     #! video korvDemo001             and mode, level, direct, speed, adjustFrame, deviceAdjustSec,
//     ...                              screen, seeds, window, the result and its offsets, the sheet
//     <the input script>
//     #! end 8c3e...                   an FNV-1a 64 digest of everything before this line
//
// The end line tells a truncated file (no end) from an edited one (another digest).
class ReplayFile {
public:
    static constexpr int formatVersion = 1;
    static constexpr std::string_view extension = ".replay";
    // The newest replays kept besides each video's best.
    static constexpr size_t keepNewest = 50;

    std::string gameVersion;
    std::string vid;
    Game::Mode mode = Game::Mode::AutoGenerate;
    Game::Level level = Game::Level::Easy;
    bool direct = false;
    float speed = 1;
    int adjustFrame = 0;        // the player's adjustment when the video started
    float deviceAdjustSec = 0;  // the build's device offset the clock used
    int screenWidth = 540, screenHeight = 960;
    ReplaySeeds seeds;
    bool window = false;        // recorded in a window: the frames carry the clock's readings
    std::string sheet;          // the sheet text played
    ResultPoints result;        // graded, or as far as the play went when it was left
    bool finished = true;       // the play came to its result (a file without the line did)
    engine::InputScript input;  // times from the first frame after the video started

    std::string ToText() const;
    // A clear message in `error` for a truncated, edited, foreign or newer file.
    static std::optional<ReplayFile> Parse(std::string_view text, std::string* error);
    static std::optional<ReplayFile> Load(const std::string& path, std::string* error);

    // Whether a replay came to this file's result: the tallies, and every press's offset and
    // evaluation to the bit; otherwise `difference` says the first thing that differs.
    bool SameResult(const ResultPoints& points, std::string* difference) const;

    // <data>/replays
    static std::string Folder();
    // "<vid>-<UTC time>.replay", the id kept to letters, digits, '-' and '_' (others become '_').
    static std::string FileName(std::string_view vid, std::string_view utc);
    // Writes the replay into Folder() atomically, under a name not yet taken, then prunes the
    // folder. The path written, or none with `error` saying why.
    [[nodiscard]] std::optional<std::string> Store(std::string* error) const;

    // A replay in the folder, as the retention sees it.
    struct Entry {
        std::string name;  // file name
        std::string vid;
        std::string utc;  // sorts in time order
        int score = 0;
    };
    // The entries to delete: all but the keepNewest newest and each video's best score (the newest
    // of equal bests).
    static std::vector<std::string> ToPrune(std::vector<Entry> entries, size_t keep = keepNewest);
    // Deletes what ToPrune names in `folder`; files that do not read as replays are left alone.
    static void Prune(const std::string& folder);
};

}  // namespace korvane
