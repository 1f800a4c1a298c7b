/*
 * Runs the sheet side of a play. Initialize stores either a loaded sheet or an array still to be
 * filled, and NoteAt then serves entries by index within the capacity. Judged notes come back
 * through SetEvaluation, which passes them to the tallies in Game::I, the presentation and the
 * fever gauge, while Finish hands the end of the sheet to the stored callback.
 */
#include "game/session/GameNotes.h"

#include "engine/core/NumberText.h"
#include "game/session/FeverGauge.h"
#include "game/session/Game.h"

namespace korvane {

namespace {

// NoteAt returns this by reference, so it has to outlive the call.
const Note unfilled{};

// Entries of a level at or above this are not played.
bool LimiterOf(Game::Level level, int& limiter) {
    switch (level) {
        case Game::Level::Easy: limiter = 3; return true;
        case Game::Level::Normal: limiter = 5; return true;
        case Game::Level::Hard: limiter = 11; return true;
        case Game::Level::Crazy: limiter = 7; return true;  // fewer entries than Hard, more motions
        default: return false;
    }
}

}  // namespace

void GameNotes::Initialize(std::optional<std::vector<Note>> sheet, std::function<void()> _actionFinish) {
    actionFinish = std::move(_actionFinish);
    if (sheet && !sheet->empty()) {
        BoundSheet(*sheet);
        notes = std::make_shared<std::vector<Note>>(std::move(*sheet));
        sheetBeingWritten = false;
        // Stops at the first entry whose type value is 1 or more, or at the end of the array. The
        // other branch must not skip, since its unfilled entries are yet to be written.
        while (notesIndex < static_cast<int>(notes->size()) && static_cast<int>((*notes)[notesIndex].type) < 1)
            ++notesIndex;
    } else {
        notes = std::make_shared<std::vector<Note>>(maxNoteCount);
        sheetBeingWritten = true;
    }
    const Game::Level level = Game::GetLevel();
    // An unlisted level leaves the limiter as it was and is logged.
    if (!LimiterOf(level, noteLvlLimiter)) Debug::Log(ToString(level));
}

void GameNotes::Finish() {
    if (!actionFinish) return;
    // Emptied before the call, so a callback that reaches Finish again finds nothing to run.
    auto finish = std::move(actionFinish);
    actionFinish = nullptr;
    finish();
}

void GameNotes::BoundSheet(std::vector<Note>& sheet) {
    // A sheet of exactly maxNoteCount entries stays whole; one entry more and the last two give
    // way to a Terminate.
    if (static_cast<int>(sheet.size()) <= maxNoteCount) return;
    sheet.resize(maxNoteCount - 1);
    Note end;
    end.type = Note::Type::Terminate;
    end.msec = sheet.back().msec;
    sheet.push_back(end);
}

const Note& GameNotes::NoteAt(int index) const {
    if (!notes || index < 0 || index >= static_cast<int>(notes->size())) return unfilled;
    const std::vector<Note>& sheet = *notes;
    if (index < maxNoteCount - 1 || static_cast<int>(sheet.size()) <= maxNoteCount)
        return sheet[static_cast<size_t>(index)];
    // The beat generator ends a sheet that fills the capacity itself, with a Terminate of its own time.
    if (sheet[maxNoteCount - 1].type == Note::Type::Terminate) return sheet[maxNoteCount - 1];
    // The returned reference points at this member, which the next such call overwrites.
    boundTerminate_ = Note{};
    boundTerminate_.type = Note::Type::Terminate;
    boundTerminate_.msec = sheet[maxNoteCount - 2].msec;
    return boundTerminate_;
}

void GameNotes::SetEvaluation(Note::Eval eval, float extraRate) {
    Game* game = Game::I;
    bool comboBroken = false;
    if (game && game->resultPoints) {
        // Read before Add takes the miss: with a combo of 12 a Miss counts as a break, with 0 it
        // does not.
        comboBroken = eval == Note::Eval::Miss && game->resultPoints->combo > 0;
        game->resultPoints->Add(eval, extraRate);
    }
    ShowEvaluation(eval, comboBroken);
    if (game && game->feverGauge) game->feverGauge->AddEval(eval);
}

void GameNotes::ReportPressOffset(float offsetSec, Note::Eval eval) {
    Game* game = Game::I;
    if (game && game->resultPoints) game->resultPoints->pressOffsets.push_back({offsetSec, eval});
}

void GameNotes::ContinueDestroyEvaluatedNotes() { Debug::Log("ContinueDestroyEvaluatedNotes"); }

}  // namespace korvane
