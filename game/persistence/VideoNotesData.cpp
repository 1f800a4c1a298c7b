/*
 * Loads and saves a video's record in two parts: the fields go to EJSaveData, the sheet text to an
 * enciphered file through CryptFile. Load joins them again and parses the sheet once into
 * loadedNotes; Save splits them, and Delete and Reset clear the sheet file as well as the stored
 * results. The edit record takes a simpler path, sheet included, under its single key. Save,
 * Delete and Reset go on to the file even when saving the store failed, so false can mean that one
 * part did change.
 */
#include "game/persistence/VideoNotesData.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"
#include "engine/core/TextUtil.h"
#include "game/persistence/CryptFile.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/MasterData.h"
#include "game/persistence/SaveKey.h"
#include "game/sheet/SheetText.h"

namespace korvane {

using engine::DataFile;
using engine::Debug;
using engine::TextUtil;

namespace {

std::string RecordKey(std::string_view vid) { return std::string(VideoNotesData::vndKey) + std::string(vid); }

bool IsUnsafeInFileName(unsigned char c) { return c == '/' || c == '\\' || c == '%' || c < 0x20 || c == 0x7F; }

// Escapes byte by byte: "a/b" becomes "a%2Fb". Since "%" is escaped too, the id "a%2Fb" becomes
// "a%252Fb", and two different ids cannot share a name. Bytes from 0x80 up pass unchanged.
std::string FileNamePart(std::string_view vid) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string part;
    part.reserve(vid.size());
    for (char c : vid) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnsafeInFileName(byte)) {
            part += '%';
            part += Hex[byte >> 4];
            part += Hex[byte & 15];
        } else {
            part += c;
        }
    }
    return part;
}

// The number of records a sheet text holds (six comma-ended fields each), for log lines, which never
// carry the sheet itself.
std::string RecordCountText(std::string_view csvNotes) {
    constexpr size_t fieldsPerNote = 6;
    // Two records end in 12 commas, giving 13 pieces and 13 / 6 = 2. Adding one also counts a last
    // record without its closing comma: 5 commas give 6 / 6 = 1.
    const size_t pieces = static_cast<size_t>(std::count(csvNotes.begin(), csvNotes.end(), ',')) + 1;
    return std::to_string(pieces / fieldsPerNote) + " records";
}

bool RemoveSheetFile(const std::string& path) {
    std::string error;
    if (DataFile::Remove(path, &error)) return true;
    Debug::LogError(error);
    return false;
}

}  // namespace

std::string VideoNotesData::GetCsvNotesPath(std::string_view _vid) {
    return engine::Application::persistentDataPath() + "/" + engine::Application::companyName() + "." +
           engine::Application::productName() + "." + FileNamePart(_vid) + ".cn";
}

bool VideoNotesData::Exist(std::string_view _vid) { return EJSaveData::ContainsKey(RecordKey(_vid)); }

VideoNotesData VideoNotesData::Load(std::string_view _vid) {
    if (TextUtil::IsNullOrWhiteSpace(_vid)) Debug::Log("vid is null");
    auto stored = EJSaveData::GetClass<VideoNotesData>(RecordKey(_vid));
    if (!stored) {
        Debug::Log("vnd is not existing. " + std::string(_vid));
        VideoNotesData fresh;
        fresh.vid = _vid;
        fresh.clearLevel = 1;
        return fresh;
    }
    VideoNotesData record = std::move(*stored);
    if (TextUtil::IsNullOrWhiteSpace(record.vid)) Debug::Log("vnd.vid is null");
    if (!TextUtil::IsNullOrWhiteSpace(record.csvNotes))
        Debug::Log("csvNotes is not null " + record.title + " " + RecordCountText(record.csvNotes));
    // The sheet comes from the file alone, so inline text found in the store is dropped here.
    record.csvNotes.clear();
    if (record.clearLevel <= 0) record.clearLevel = 1;
    // The file is looked up by the requested id, so a record naming another id must not receive
    // its sheet.
    if (TextUtil::IsNullOrWhiteSpace(record.vid) || record.vid != _vid) return record;

    const std::string path = GetCsvNotesPath(_vid);
    DataFile::RemoveLeftoverTemporaries(path);  // of a save cut short by the end of the process
    CryptFile::Content content = CryptFile::Read(path);
    if (content.status == CryptFile::Status::Missing) return record;
    if (content.status == CryptFile::Status::Read) {
        // The zero padding's NULs are not part of the sheet. A sheet file is never written for
        // a sheet without records, so a text without any is not one.
        const std::string_view sheet = TextUtil::TrimEnd(content.text, '\0');
        // An empty list counts as a failure just like unparsable text, and both go on to
        // KeepAside.
        auto notes = GetNotesFromCSV(sheet);
        if (notes && !notes->empty()) {
            record.csvNotes = sheet;
            record.loadedNotes = std::move(*notes);
            Debug::Log("vnd Load csvNotes cn file. " + RecordCountText(record.csvNotes));
            return record;
        }
        // Renaming the file matters because a later Save of this sheetless record removes whatever
        // lies at path.
        content.problem = "not a beat sheet; written under another install key?";
    }
    // A failed rename is logged by KeepAside; the record comes without its sheet either way.
    (void)CryptFile::KeepAside(path, content.problem);
    return record;
}

// The new record has a blank vid and clearLevel 0, unlike the one Load makes; Save refuses it
// until vid is set.
VideoNotesData VideoNotesData::LoadOrNew(std::string_view _vid) { return Exist(_vid) ? Load(_vid) : VideoNotesData{}; }

VideoNotesData VideoNotesData::LoadAsEJSave() {
    VideoNotesData record;
    record.vid = EJSaveData::GetString(SaveKey::vid, "");
    record.title = EJSaveData::GetString(SaveKey::vTitle, "");
    record.sec = EJSaveData::GetFloat(SaveKey::vSec, 0);
    return record;
}

bool VideoNotesData::Save() {
    if (TextUtil::IsNullOrWhiteSpace(vid)) {
        Debug::Log("vid null");
        return false;
    }
    // The sheet is taken out before SetClass, which would otherwise store it inline, since Fields
    // visits csvNotes. The clear is needed because a moved-from string has no guaranteed content.
    std::string sheet = std::move(csvNotes);
    csvNotes.clear();
    EJSaveData::SetClass(RecordKey(vid), *this);
    bool saved = EJSaveData::Save();
    const std::string path = GetCsvNotesPath(vid);
    if (!TextUtil::IsNullOrWhiteSpace(sheet)) {
        Debug::Log("vnd Save csvNotes cn file. " + RecordCountText(sheet));
        if (!CryptFile::Write(path, sheet)) {
            csvNotes = std::move(sheet);  // not lost: the caller may try again
            saved = false;
        }
    } else {
        // The removal stands before the && so that it is tried even if the store save failed.
        saved = RemoveSheetFile(path) && saved;
    }
    return saved;
}

bool VideoNotesData::Delete(std::string_view vid) {
    EJSaveData::Remove(RecordKey(vid));
    const bool saved = EJSaveData::Save();
    return RemoveSheetFile(GetCsvNotesPath(vid)) && saved;
}

bool VideoNotesData::Reset(std::string_view vid) {
    const VideoNotesData old = Load(vid);
    VideoNotesData fresh;
    fresh.vid = old.vid;
    fresh.title = old.title;
    fresh.sec = old.sec;
    fresh.description = old.description;
    const bool saved = fresh.Save();
    // Save works on the stored vid and stops if that is blank; this removal uses the requested id,
    // so it also covers a record whose own id is blank or different.
    return RemoveSheetFile(GetCsvNotesPath(vid)) && saved;
}

VideoNotesData VideoNotesData::LoadEdit() { return EJSaveData::GetClass(vndEditKey, VideoNotesData{}); }

// The sheet stays inline here, while loadedNotes is left out because Fields does not visit it.
bool VideoNotesData::SaveEdit() const {
    EJSaveData::SetClass(vndEditKey, *this);
    return EJSaveData::Save();
}

bool VideoNotesData::DeleteEdit() {
    EJSaveData::Remove(vndEditKey);
    return EJSaveData::Save();
}

bool VideoNotesData::IsThereEditData() { return EJSaveData::ContainsKey(vndEditKey); }

float VideoNotesData::GetDuration() const { return SheetText::GetDuration(csvNotes, MasterData::minBeatSec); }

float VideoNotesData::GetLevel() const { return SheetText::GetLevel(csvNotes, MasterData::minBeatSec); }

}  // namespace korvane
