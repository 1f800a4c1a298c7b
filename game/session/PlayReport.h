#pragma once
#include <string>

#include "game/session/ResultPoints.h"

namespace korvane {

// What a play came to, taken from the session when it ends: the tallies, whether it finished, made
// the video's sheet or ran into a game over, and the video record as it stands afterwards. Its JSON
// form is what `korvane play --headless` prints.
struct PlayReport {
    // The video record's best results after the play.
    struct Record {
        int bestScore = 0;
        int maxCombo = 0;
        ResultPoints::Grade grade = ResultPoints::Grade::None;
        int plays = 0;
        bool fullCombo = false;
        int clearLevel = 1;  // a record reads as at least 1
        bool hasSheet = false;
    };

    std::string video;
    std::string level;  // the level's name ("Easy", "Normal", "Hard", "Crazy")
    bool direct = false;
    bool autoplay = false;
    bool finished = false;        // the play reached its result screen
    bool generatedSheet = false;  // the play generated the video's sheet and reached its result
    bool gameOver = false;
    ResultPoints points;  // graded when finished
    bool newRecord = false;
    Record record;

    // The report of the play that has just ended in the running scene. `finished` says whether it
    // reached its result; `autoplay` whether its notes played themselves.
    static PlayReport Take(const std::string& vid, bool finished, bool autoplay);

    // One line of compact JSON, members in a fixed order; the grade of an unfinished play is "-". Its
    // last member, "timing", gives the player's presses: their count and the mean, population standard
    // deviation and median of their offsets in milliseconds (negative early) to one decimal, or null
    // without presses.
    std::string ToJson() const;

    static const char* GradeName(ResultPoints::Grade grade);
};

}  // namespace korvane
