/*
 * Captures the settings a play ran with and merges its result into the saved record of its video
 * or of the edited sheet. Current takes the snapshot; Record grades the points, loads the record
 * for the mode, updates sheet and results, and saves. A replay is graded but stores nothing, and
 * modes without a record stop after the exp count.
 */
#include "game/session/PlayRecord.h"

#include <algorithm>

#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/services/Util.h"
#include "game/session/GameNotes.h"

namespace korvane {

PlayRecord::Play PlayRecord::Current(const std::string& vid) {
    Play play;
    play.vid = vid;
    play.mode = Game::GetGameMode();
    play.level = Game::GetLevel();
    play.autoPlay = Game::GetAutoPlay();
    play.replay = Game::replaySheet.has_value();
    // Only a play that analyzes the audio fills in the sheet; otherwise it stays unset and Record
    // leaves the stored notes as they are.
    if (Game::I && Game::I->analyzePlay && Game::I->gameNotes && Game::I->gameNotes->notes)
        play.generatedSheet = VideoNotesData::GetCSVFromNotes(*Game::I->gameNotes->notes);
    return play;
}

PlayRecord::Outcome PlayRecord::Record(const ResultPoints& points, const Play& play) {
    Outcome outcome;
    ResultPoints graded = points;
    graded.grade = graded.CalcGrade();
    outcome.grade = graded.grade;
    if (play.replay) return outcome;
    EJSaveData::AddInt(1, SaveKey::exp);

    VideoNotesData record;
    if (play.mode == Game::Mode::AutoGenerate) {
        record = VideoNotesData::Load(play.vid);
    } else if (play.mode == Game::Mode::EditPlay) {
        record = VideoNotesData::LoadEdit();
    } else {
        // Community plays and unexpected modes keep no results.
        if (play.mode != Game::Mode::UGCBeat) Util::Log("PlayMode " + ToString(play.mode));
        return outcome;
    }

    record.vid = play.vid;
    // The next play of the video replays the sheet this one generated.
    if (play.generatedSheet) record.csvNotes = *play.generatedSheet;
    // An automatic play may still update the sheet, but its score, combo and play count stay out
    // of the record.
    if (!play.autoPlay) outcome.newRecord = UpdateResults(record, graded, play.level);

    if (play.mode == Game::Mode::AutoGenerate) {
        outcome.saveFailed = !record.Save();
        // Save() moves the sheet into its file; the copy for the report keeps the results.
        outcome.savedRecord = VideoNotesData::Load(play.vid);
    } else {
        outcome.saveFailed = !record.SaveEdit();
        outcome.savedRecord = record;
    }
    return outcome;
}

bool PlayRecord::UpdateResults(VideoNotesData& record, const ResultPoints& points, Game::Level level) {
    record.maxCombo = std::max(record.maxCombo, points.maxCombo);
    bool newRecord = false;
    // A first score is stored without being announced as a record: 5000 over 0 returns false, then
    // 6000 returns true.
    if (record.bestScore == 0) {
        record.bestScore = points.score;
    } else if (points.score > record.bestScore) {
        record.bestScore = points.score;
        newRecord = true;
    }
    // Grades are compared as numbers, so a better grade needs a higher enum value.
    record.grade = std::max(record.grade, static_cast<int>(points.grade));
    record.plays += 1;
    record.fullCombo = record.fullCombo || points.Get(Note::Eval::Miss) == 0;
    // The cleared level only rises, and only with A or S: level 2 over a stored 1 gives 2, while
    // other grades leave 1.
    const int levelIndex = static_cast<int>(level);
    if (record.clearLevel < levelIndex &&
        (points.grade == ResultPoints::Grade::A || points.grade == ResultPoints::Grade::S))
        record.clearLevel = levelIndex;
    return newRecord;
}

}  // namespace korvane
