#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/sheet/Note.h"
#include "game/sheet/SheetText.h"

namespace korvane {

// The record of one video the player has chosen: identity, beat sheet and best results. The
// record lives in the save store under "videoNotesData_<vid>"; its sheet lives beside it in the
// enciphered file "<company>.<product>.<vid>.cn" so that the save file stays small. The edit
// record ("editNotesData") holds the sheet under edit inline.
struct VideoNotesData {
    static constexpr std::string_view vndKey = "videoNotesData_";
    static constexpr std::string_view vndEditKey = "editNotesData";

    std::string vid;
    std::string title;
    float sec = 0;            // video length in seconds
    std::string description;  // "-" when made from a list entry
    std::string csvNotes;     // the sheet text; always empty inside the store for per-video records
    int bestScore = 0;        // 0 = no score yet
    int maxCombo = 0;
    int grade = 0;  // ResultPoints.Grade
    int plays = 0;  // finished plays that counted
    bool fullCombo = false;
    int clearLevel = 0;     // Game.Level; read as at least 1
    std::string ugcBeatId;  // the community beat this record was made for
    // The records of the sheet file as Load read them (empty without a sheet), so that a play does
    // not read the text a second time. Not stored: the sheet file is csvNotes.
    std::vector<Note> loadedNotes;

    // The sheet file of a video. Characters that cannot be part of a file name ("/", NUL and
    // other control characters) and "%" are written as %XX, so an id never leads the path out
    // of the data folder; real video ids have none of them.
    static std::string GetCsvNotesPath(std::string_view _vid);
    static bool Exist(std::string_view _vid);
    // The record with its sheet (csvNotes, and the records read from it in loadedNotes). No record
    // gives a new one for that id. A record whose id is blank or another comes without its sheet. A
    // sheet file that cannot be read is kept aside (renamed) and the record comes without its sheet.
    static VideoNotesData Load(std::string_view _vid);
    // Load when the record exists, else a new record with every field at its default.
    static VideoNotesData LoadOrNew(std::string_view _vid);
    // A new record with the store's "vid", "vTitle" and "vSec".
    static VideoNotesData LoadAsEJSave();
    // Stores the record without its sheet, saves the store, then writes the sheet file (or
    // deletes it when the sheet is blank). Afterwards csvNotes is empty, unless the sheet file
    // could not be written. False when a file could not be written; nothing is written without
    // an id.
    [[nodiscard]] bool Save();
    // Removes the record, saves the store and deletes the sheet file.
    [[nodiscard]] static bool Delete(std::string_view vid);
    // Keeps only the record's vid, title, sec and description; results and sheet are gone.
    [[nodiscard]] static bool Reset(std::string_view vid);

    static VideoNotesData LoadEdit();
    [[nodiscard]] bool SaveEdit() const;
    [[nodiscard]] static bool DeleteEdit();
    static bool IsThereEditData();

    bool HasNotes() const { return !csvNotes.empty(); }
    // SheetText's measures of csvNotes, with the shortest valid sheet MasterData::minBeatSec.
    float GetDuration() const;
    float GetLevel() const;

    // The sheet text (SheetText's reader and writer, under the record's names).
    static std::string GetCSVFromNotes(std::span<const Note> notes) { return SheetText::GetCSVFromNotes(notes); }
    static std::optional<std::vector<Note>> GetNotesFromCSV(std::string_view csv) {
        return SheetText::GetNotesFromCSV(csv);
    }

    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("vid", self.vid);
        visit("title", self.title);
        visit("sec", self.sec);
        visit("description", self.description);
        visit("csvNotes", self.csvNotes);
        visit("bestScore", self.bestScore);
        visit("maxCombo", self.maxCombo);
        visit("grade", self.grade);
        visit("plays", self.plays);
        visit("fullCombo", self.fullCombo);
        visit("clearLevel", self.clearLevel);
        visit("ugcBeatId", self.ugcBeatId);
    }
};

}  // namespace korvane
