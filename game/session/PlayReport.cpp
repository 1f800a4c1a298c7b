/*
 * Gathers what a play came to and writes it as one line of JSON. `Take` copies the level, tallies
 * and flags out of the static state of `Game` and `ResultPanel`, so it has to run while the ended
 * play's objects are still there, and it reads the best results from the video's stored record.
 * `ToJson` then works from the copied fields alone, with `PressTiming` summing up the press
 * offsets.
 */
#include "game/session/PlayReport.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "game/persistence/VideoNotesData.h"
#include "game/session/Game.h"
#include "game/session/PressTiming.h"
#include "game/session/ResultPanel.h"

namespace korvane {

namespace {

// Milliseconds to one decimal, halves away from zero; a value that rounds to zero is 0.0, never -0.0.
nlohmann::ordered_json RoundedMs(const std::optional<double>& ms) {
    // An empty value becomes JSON null, which keeps "no presses" apart from an offset of 0.0.
    if (!ms) return nullptr;
    // For example -12.34 gives -123.4, then -123, then -12.3. A value of -0.04 rounds to -0.0, and
    // adding 0.0 makes that a plain 0.0.
    return std::round(*ms * 10.0) / 10.0 + 0.0;
}

}  // namespace

PlayReport PlayReport::Take(const std::string& vid, bool finished, bool autoplay) {
    PlayReport report;
    report.video = vid;
    report.level = ToString(Game::GetLevel());
    report.direct = Game::GetDirectTap();
    report.autoplay = autoplay;
    report.finished = finished;
    // A play that never reached its result (the video was not prepared, a game over, a run stopped
    // on its time limit) made no sheet for the video, whatever part of one it generated.
    report.generatedSheet = finished && Game::I && Game::I->analyzePlay;
    report.gameOver = Game::I && Game::I->gameOverCount > 0;
    // The panel's tallies come first, and those of the running game stand in when there is no
    // panel. With neither, the points keep their defaults and `newRecord` stays false.
    if (ResultPanel::I) {
        report.points = ResultPanel::I->resultPoints;
        report.newRecord = ResultPanel::I->newRecord;
    } else if (Game::I && Game::I->resultPoints) {
        report.points = *Game::I->resultPoints;
    }
    // Read from the store, not from the session: these are the results after the play only if its
    // record was saved before this call.
    const VideoNotesData stored = VideoNotesData::LoadOrNew(vid);
    report.record.bestScore = stored.bestScore;
    report.record.maxCombo = stored.maxCombo;
    report.record.grade = static_cast<ResultPoints::Grade>(stored.grade);
    report.record.plays = stored.plays;
    report.record.fullCombo = stored.fullCombo;
    // A stored clear level of 0 is reported as 1, the lowest value the report gives.
    report.record.clearLevel = std::max(stored.clearLevel, 1);
    report.record.hasSheet = !stored.csvNotes.empty();
    return report;
}

std::string PlayReport::ToJson() const {
    // `ordered_json` keeps members in the order they are added; the plain json type would sort
    // them by name.
    nlohmann::ordered_json json = {
        {"video", video},
        {"level", level},
        {"direct", direct},
        {"autoplay", autoplay},
        {"finished", finished},
        {"generatedSheet", generatedSheet},
        {"gameOver", gameOver},
        {"evals",
         {{"perfect", points.Get(Note::Eval::Perfect)},
          {"great", points.Get(Note::Eval::Great)},
          {"good", points.Get(Note::Eval::Good)},
          {"miss", points.Get(Note::Eval::Miss)}}},
        {"maxCombo", points.maxCombo},
        {"score", points.score},
        {"grade", finished ? GradeName(points.grade) : "-"},
        {"newRecord", newRecord},
    };
    json["record"] = {{"bestScore", record.bestScore},    {"maxCombo", record.maxCombo},
                      {"grade", GradeName(record.grade)}, {"plays", record.plays},
                      {"fullCombo", record.fullCombo},    {"clearLevel", record.clearLevel},
                      {"hasSheet", record.hasSheet}};
    const PressTiming timing = PressTiming::Of(points.pressOffsets);
    json["timing"] = {{"presses", timing.presses},
                      {"mean", RoundedMs(timing.meanMs)},
                      {"stdDev", RoundedMs(timing.stdDevMs)},
                      {"median", RoundedMs(timing.medianMs)}};
    return json.dump();
}

// The default case gives "-" to `None` and to a value outside the four grades.
const char* PlayReport::GradeName(ResultPoints::Grade grade) {
    switch (grade) {
        case ResultPoints::Grade::C: return "C";
        case ResultPoints::Grade::B: return "B";
        case ResultPoints::Grade::A: return "A";
        case ResultPoints::Grade::S: return "S";
        default: return "-";
    }
}

}  // namespace korvane
