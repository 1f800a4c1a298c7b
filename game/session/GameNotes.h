#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "game/Engine.h"
#include "game/sheet/Note.h"
#include "game/sheet/NoteArray.h"

namespace korvane {

// Base of every playfield that owns a beat sheet during a play: the sheet, the next entry to
// schedule, the level's limiter, the end callback and the hand-over of evaluations to the tallies,
// the playfield's own presentation (ShowEvaluation) and the fever gauge.
class GameNotes : public Behaviour {
public:
    // Capacity of a sheet in play; the playfield keeps one note slot per entry.
    static constexpr int maxNoteCount = noteArrayCapacity;

    Transform* videoRect = nullptr;  // the video's screen rectangle (set in the scene)
    NoteArray notes;
    int notesIndex = 0;
    int noteLvlLimiter = 0;  // entries with a lvl below it are played
    std::function<void()> actionFinish;
    // The sheet is still being written during the play (by the beat generator or the recorder): its
    // unfilled (None) entries are records not produced yet, not entries to skip.
    bool sheetBeingWritten = true;

    // Takes the sheet of the play, skips its leading grid and camera entries, and sets the limiter of
    // the session's level. Without a sheet (a play that generates its own, a recording, a sheet that
    // could not be read or has no records) the sheet is an array of maxNoteCount unfilled entries, to
    // be written during the play; nothing else ends such a play than the end of its video.
    virtual void Initialize(std::optional<std::vector<Note>> sheet, std::function<void()> _actionFinish);
    // The beat generator hands over its growing array.
    void SetNotes(NoteArray newNotes) {
        notes = std::move(newNotes);
        sheetBeingWritten = true;
    }
    // Ends the sheet: calls actionFinish, once (later calls do nothing).
    void Finish();
    // Tallies, the playfield's presentation and fever gauge, in this order (the gauge may end the game).
    void SetEvaluation(Note::Eval eval, float extraRate);
    // A player's press judged inside a note's window: the time error handed to the evaluation and what
    // it gave, kept in order with the tallies. Notes that play themselves report none.
    void ReportPressOffset(float offsetSec, Note::Eval eval);
    // On continue after game over: notes already judged vanish, waiting notes stay (the playfield's
    // notes; the base only logs).
    virtual void ContinueDestroyEvaluatedNotes();

    // The sheet entry at `index` as the playfield plays it: an entry past the end of the array reads as
    // an unfilled one (type None), and an array longer than maxNoteCount is cut to its first
    // maxNoteCount - 1 entries followed by its own Terminate at the last entry, or else by one at the
    // time of the last entry kept.
    const Note& NoteAt(int index) const;

    // The playfield's bound on a loaded sheet (see NoteAt).
    static void BoundSheet(std::vector<Note>& sheet);

protected:
    // The playfield's presentation of an evaluation handed over by SetEvaluation, after the tallies
    // took it: its evaluation text, and the camera shake when a miss broke a combo.
    virtual void ShowEvaluation(Note::Eval /*eval*/, bool /*comboBroken*/) {}

private:
    mutable Note boundTerminate_;
};

}  // namespace korvane
