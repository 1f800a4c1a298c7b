#pragma once
#include <optional>
#include <string>

#include "game/persistence/VideoNotesData.h"
#include "game/session/Game.h"
#include "game/session/ResultPoints.h"

namespace korvane {

// How a play that reached its result counts: its grade, the player's experience, the video record's
// best results and play count, and the sheet an analyze play generated. The result screen calls it
// once per play and only shows what it decided; test plays and uploads use the same rules.
class PlayRecord {
public:
    // The play as it ended, in plain data.
    struct Play {
        std::string vid;
        Game::Mode mode = Game::Mode::AutoGenerate;
        Game::Level level = Game::Level::Easy;
        bool autoPlay = false;                      // notes played themselves: no results are kept
        std::optional<std::string> generatedSheet;  // the sheet text an analyze play made
        bool replay = false;                        // a replay of a recorded play: nothing is counted
    };

    // What recording the play did.
    struct Outcome {
        ResultPoints::Grade grade = ResultPoints::Grade::None;
        bool newRecord = false;
        // The record as saved; none in modes that keep no record (community plays).
        std::optional<VideoNotesData> savedRecord;
        bool saveFailed = false;  // the record or its sheet could not be written (the store logged why)
    };

    // The play that just ended in the current session: its mode, level and "autoPlay" from the save
    // store, the generated sheet from the running `Game`.
    static Play Current(const std::string& vid);

    // Grades the play, counts it in "exp", and in modes AutoGenerate and EditPlay updates and saves
    // the video record (or the edit record). The store is saved with the record, not otherwise.
    [[nodiscard]] static Outcome Record(const ResultPoints& points, const Play& play);

    // The best results of `record` after a play with these tallies (already graded) at `level`:
    // best combo and grade, play count, full combo, clear level. True when the score is a new
    // record; the first score of a record is stored without being one.
    static bool UpdateResults(VideoNotesData& record, const ResultPoints& points, Game::Level level);
};

}  // namespace korvane
