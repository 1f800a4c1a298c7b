#include "game/session/PlaySetup.h"

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/DataFile.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"

namespace korvane {

namespace {

// Keeps a stored sheet that is about to be replaced: <data>/sheet-backups/<vid>.txt, an older backup
// moved aside. False (with `error`) when it cannot be kept: the sheet is then not replaced.
bool BackUpStoredSheet(const std::string& vid, const std::string& stored, std::string* file, std::string* error) {
    if (stored.empty()) return true;
    const std::string folder = PlaySetup::SheetBackupFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    *file = folder + "/" + vid + ".txt";
    if (std::filesystem::exists(*file, ec)) (void)engine::DataFile::MoveAside(*file, "older");
    std::string why;
    if (!engine::DataFile::WriteAtomically(*file, stored, &why)) {
        *error = "cannot back up the stored sheet: " + why;
        file->clear();
        return false;
    }
    return true;
}

}  // namespace

std::string PlaySetup::SheetBackupFolder() { return engine::Application::persistentDataPath() + "/sheet-backups"; }

std::optional<VideoNotesData> PlaySetup::WriteRecord(const PlaySelection& selection, Result& result) {
    const std::string& vid = selection.vid;
    VideoNotesData record = VideoNotesData::LoadOrNew(vid);
    record.vid = vid;
    if (record.title.empty()) record.title = selection.title;
    if (record.sec <= 0) record.sec = selection.sec;
    if (record.title.empty()) record.title = vid;
    if (selection.replacementSheet) {
        // A text without a single record (an empty file, or one without commas) reads as an empty
        // sheet, not as a failure: it would replace the stored sheet with nothing.
        const auto notes = VideoNotesData::GetNotesFromCSV(*selection.replacementSheet);
        if (!notes || notes->empty()) {
            result.sheetRejected = true;
            result.error = "not a beat sheet (six integers per record, each followed by a comma)";
            return std::nullopt;
        }
        if (!BackUpStoredSheet(vid, record.csvNotes, &result.backupFile, &result.error)) return std::nullopt;
        record.csvNotes = *selection.replacementSheet;
    }
    if (!record.Save()) {
        result.error = "cannot save the video record";
        return std::nullopt;
    }
    return record;
}

PlaySetup::Result PlaySetup::WriteSession(const PlaySelection& selection) {
    Result result;
    const std::string& vid = selection.vid;
    std::string title = selection.title.empty() ? vid : selection.title;
    float sec = selection.sec;
    // A generated play stores its sheet in the video's record, so it needs one; other modes play a
    // sheet kept elsewhere (a community beat, the edit record).
    if (selection.mode == Game::Mode::AutoGenerate || selection.replacementSheet) {
        const auto record = WriteRecord(selection, result);
        if (!record) return result;
        title = record->title;
        sec = record->sec;
    }
    EJSaveData::SetString(SaveKey::vid, vid);
    EJSaveData::SetString(SaveKey::vTitle, title);
    EJSaveData::SetFloat(SaveKey::vSec, sec);
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(selection.mode));
    EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(selection.level));
    EJSaveData::SetInt(SaveKey::gameDirectTap, selection.directTap ? 1 : 0);
    HistoryFavorite history = HistoryFavorite::GetInstance();
    // Each of these saves the store; the save below reports whether the whole start was kept.
    (void)history.AddHistory(vid);
    if (selection.addToFavorites) (void)history.SetFavorite(vid, true);
    result.ok = EJSaveData::Save();
    if (!result.ok) result.error = "cannot save the game's data";
    return result;
}

}  // namespace korvane
