#include "game/persistence/VideoNotesData.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"
#include "engine/core/NumberText.h"
#include "engine/core/TextUtil.h"
#include "game/persistence/CryptFile.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/MasterData.h"
#include "game/persistence/SaveKey.h"

namespace korvane {

using engine::DataFile;
using engine::Debug;
using engine::TextUtil;

namespace {

constexpr size_t FieldsPerNote = 6;

std::string RecordKey(std::string_view vid) { return std::string(VideoNotesData::vndKey) + std::string(vid); }

bool IsUnsafeInFileName(unsigned char c) { return c == '/' || c == '\\' || c == '%' || c < 0x20 || c == 0x7F; }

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

// The number of records a sheet text holds, for log lines (which never carry the sheet itself).
std::string RecordCountText(std::string_view csvNotes) {
    const size_t pieces = static_cast<size_t>(std::count(csvNotes.begin(), csvNotes.end(), ',')) + 1;
    return std::to_string(pieces / FieldsPerNote) + " records";
}

bool RemoveSheetFile(const std::string& path) {
    std::string error;
    if (DataFile::Remove(path, &error)) return true;
    Debug::LogError(error);
    return false;
}

// The sheet's records when it ends in a Terminate of at least minBeatSec, with its duration.
std::optional<std::pair<std::vector<Note>, float>> TimedSheet(std::string_view csvNotes) {
    if (csvNotes.empty()) return std::nullopt;
    auto notes = VideoNotesData::GetNotesFromCSV(csvNotes);
    if (!notes || notes->empty()) return std::nullopt;
    const Note& last = notes->back();
    if (last.type != Note::Type::Terminate) {
        Debug::Log("lastNote is not Terminater " + std::to_string(notes->size()) + " " +
                   std::to_string(static_cast<int>(last.type)) + " " + std::to_string(last.msec));
        return std::nullopt;
    }
    const float duration = static_cast<float>(last.msec) * 0.001f;
    if (duration < static_cast<float>(MasterData::minBeatSec)) {
        Debug::Log("Too short beat");
        return std::nullopt;
    }
    return std::pair{std::move(*notes), duration};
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
    if (!TextUtil::IsNullOrWhiteSpace(record.csvNotes)) Debug::Log("csvNotes is not null " + record.title + " " + RecordCountText(record.csvNotes));
    record.csvNotes.clear();
    if (record.clearLevel <= 0) record.clearLevel = 1;
    if (TextUtil::IsNullOrWhiteSpace(record.vid) || record.vid != _vid) return record;

    const std::string path = GetCsvNotesPath(_vid);
    DataFile::RemoveLeftoverTemporaries(path);  // of a save cut short by the end of the process
    CryptFile::Content content = CryptFile::Read(path);
    if (content.status == CryptFile::Status::Missing) return record;
    if (content.status == CryptFile::Status::Read) {
        // The zero padding's NULs are not part of the sheet. A sheet file is never written for
        // a sheet without records, so a text without any is not one.
        const std::string_view sheet = TextUtil::TrimEnd(content.text, '\0');
        auto notes = GetNotesFromCSV(sheet);
        if (notes && !notes->empty()) {
            record.csvNotes = sheet;
            record.loadedNotes = std::move(*notes);
            Debug::Log("vnd Load csvNotes cn file. " + RecordCountText(record.csvNotes));
            return record;
        }
        content.problem = "not a beat sheet; written under another install key?";
    }
    CryptFile::KeepAside(path, content.problem);
    return record;
}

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
    return RemoveSheetFile(GetCsvNotesPath(vid)) && saved;
}

VideoNotesData VideoNotesData::LoadEdit() { return EJSaveData::GetClass(vndEditKey, VideoNotesData{}); }

bool VideoNotesData::SaveEdit() const {
    EJSaveData::SetClass(vndEditKey, *this);
    return EJSaveData::Save();
}

bool VideoNotesData::DeleteEdit() {
    EJSaveData::Remove(vndEditKey);
    return EJSaveData::Save();
}

bool VideoNotesData::IsThereEditData() { return EJSaveData::ContainsKey(vndEditKey); }

float VideoNotesData::GetDuration() const {
    const auto sheet = TimedSheet(csvNotes);
    return sheet ? sheet->second : -1.0f;
}

float VideoNotesData::GetLevel() const {
    const auto sheet = TimedSheet(csvNotes);
    if (!sheet) return -1.0f;
    long long count = 0;
    for (const Note& note : sheet->first) {
        if (note.type == Note::Type::Tap || note.type == Note::Type::Long) ++count;
        else if (note.type == Note::Type::Trace && note.meta != 0) count += note.meta / 8 + 1;
    }
    const float level = static_cast<float>(count) / sheet->second * 0.25f;
    return std::clamp(level, 0.0f, 1.0f);
}

std::string VideoNotesData::GetCSVFromNotes(std::span<const Note> notes) {
    std::string text;
    text.reserve(notes.size() * 32);
    char number[16];
    for (const Note& note : notes) {
        for (int32_t field : {static_cast<int32_t>(note.type), note.msec, note.x, note.y, note.lvl, note.meta}) {
            text.append(number, std::to_chars(number, number + sizeof number, field).ptr);
            text += ',';
        }
        text += "  ";
        if (note.type == Note::Type::Terminate) break;
    }
    return text;
}

std::optional<std::vector<Note>> VideoNotesData::GetNotesFromCSV(std::string_view csv) {
    const size_t pieces = static_cast<size_t>(std::count(csv.begin(), csv.end(), ',')) + 1;
    const size_t count = pieces / FieldsPerNote;
    std::vector<Note> notes(count);
    size_t start = 0;
    const auto nextPiece = [&]() {
        const size_t comma = csv.find(',', start);
        const std::string_view piece = csv.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        start = comma == std::string_view::npos ? csv.size() : comma + 1;
        return piece;
    };
    for (size_t i = 0; i < count; ++i) {
        int32_t fields[FieldsPerNote];
        for (int32_t& field : fields) {
            const auto value = engine::NumberText::ParseInt(nextPiece());
            if (!value) {
                Debug::Log("Failed to parse " + std::to_string(i));
                return std::nullopt;
            }
            field = *value;
        }
        notes[i] = {static_cast<Note::Type>(fields[0]), fields[1], fields[2], fields[3], fields[4], fields[5]};
    }
    return notes;
}

}  // namespace korvane
