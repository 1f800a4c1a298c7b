#pragma once
#include <optional>
#include <string>

#include "game/persistence/VideoNotesData.h"
#include "game/session/Game.h"

namespace korvane {

// What a screen (or the command line) chose for the next play of a video.
struct PlaySelection {
    std::string vid;
    // The video's title and length for a record made now; a record that has them keeps its own.
    std::string title;
    float sec = 0;
    Game::Mode mode = Game::Mode::AutoGenerate;
    Game::Level level = Game::Level::Easy;
    bool directTap = false;
    // The level dialog marks every video it starts as a favourite; the command line does not.
    bool addToFavorites = false;
    // A sheet text that replaces the video's stored sheet before the play (the stored one is backed
    // up first); it must hold at least one record.
    std::optional<std::string> replacementSheet;
};

// The start of a play from a selection: in mode AutoGenerate (or with a replacement sheet) the video's
// record exists, with its title and length and the replacement sheet; the session settings the play
// scene reads are written, the video joins the history, and the store is saved. Loading the play scene
// is left to the caller.
class PlaySetup {
public:
    struct Result {
        bool ok = false;
        bool sheetRejected = false;  // the replacement holds no record; nothing was changed
        std::string error;           // why it failed
        std::string backupFile;      // where the replaced stored sheet was kept, if there was one
    };

    [[nodiscard]] static Result WriteSession(const PlaySelection& selection);

    // The folder in the data folder that keeps replaced sheets, one file per video.
    static std::string SheetBackupFolder();

private:
    // Makes sure the video's record exists, with the title, length and replacement sheet, and saves
    // it; the record as saved, or none with `result` saying why.
    static std::optional<VideoNotesData> WriteRecord(const PlaySelection& selection, Result& result);
};

}  // namespace korvane
