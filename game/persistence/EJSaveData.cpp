/*
 * Keeps the game's saved values in one in-memory map and writes it whole to an enciphered file.
 * The static functions pass each call to a single SaveDataBase, which is opened at its first use:
 * lock the folder, set the install key, then load the file. That order matters, since the key must
 * be in place before the file can be deciphered and the lock must be held before anything is read
 * or replaced. Setters change memory only; Save puts the map on disk. A non-empty failure text in
 * the store blocks saving, so that a file that could not be read is not overwritten.
 */
#include "game/persistence/EJSaveData.h"

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/app/Prefs.h"
#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"
#include "engine/core/Guid.h"
#include "engine/core/NumberText.h"
#include "engine/core/TextUtil.h"
#include "game/persistence/Crypt.h"
#include "game/persistence/CryptFile.h"

namespace korvane {

using engine::Debug;
using engine::NumberText;

namespace {

// An id therefore needs at least 4 + 11 = 15 characters. From "0123456789abcdef" the key takes
// "456789abcde", and the suffix supplies the last 5 of the 16.
constexpr std::string_view InstallIdKey = "id";
// The install key is the 11 characters of the install id from index 4, then the build's suffix.
constexpr size_t InstallKeyStart = 4, InstallKeyLength = 11;

using StoreSerialization = EJSaveData::Serialization<std::string, std::string>;

// An empty array passes, so a store saved without entries loads as an empty one.
bool IsArrayOfStrings(const engine::Json& json) {
    if (!json.is_array()) return false;
    for (const auto& element : json)
        if (!element.is_string()) return false;
    return true;
}

// The store's map from its plain JSON, or none when the text is not the store's shape.
std::optional<StoreSerialization::Map> ParseStore(std::string_view plainText) {
    // The zero padding of the cipher is still at the end of the text and has to be cut off before
    // parsing.
    const auto json = engine::JsonRecord::Parse(engine::TextUtil::TrimEnd(plainText, '\0'));
    if (!json || !json->is_object()) return std::nullopt;
    const auto keys = json->find("keys"), values = json->find("values");
    if (keys == json->end() || values == json->end() || !IsArrayOfStrings(*keys) || !IsArrayOfStrings(*values))
        return std::nullopt;
    // The record's JSON fields are the two lists alone; OnAfterDeserialize then builds the map
    // from them.
    StoreSerialization wrapper;
    engine::JsonRecord::Read(*json, wrapper);
    wrapper.OnAfterDeserialize();
    return wrapper.ToDictionary();
}

// Callers may pass null when they do not want the text.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Moves the sheet files of the store's records ("<company>.<product>.<vid>.cn" beside the store
// file "<company>.<product>.data.json") into "<keptStore>.sheets/", keeping their names.
void KeepSheetFilesAside(const std::string& folder, const std::string& storeFileName, const std::string& keptStore) {
    static constexpr std::string_view StoreSuffix = "data.json", SheetSuffix = ".cn";
    // The prefix keeps its last dot: "a.b.data.json" gives "a.b.", which matches "a.b.7.cn" but
    // not "a.bc.7.cn".
    if (!storeFileName.ends_with(StoreSuffix)) return;
    const std::string prefix = storeFileName.substr(0, storeFileName.size() - StoreSuffix.size());
    // The paths are collected first and moved afterwards, because renaming files during the walk
    // could change what the directory iterator returns.
    std::vector<std::filesystem::path> sheets;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(SheetSuffix) && entry.is_regular_file(error))
            sheets.push_back(entry.path());
    }
    if (sheets.empty()) return;
    const std::filesystem::path keptFolder = keptStore + ".sheets";
    // create_directory also returns false when the folder exists already, so only a set error code
    // counts as failure.
    if (!std::filesystem::create_directory(keptFolder, error) && error) {
        Debug::LogError("cannot make " + keptFolder.string() + " for the sheet files of the store kept aside (" +
                        error.message() + "); they stay where they are");
        return;
    }
    int moved = 0;
    // A sheet that cannot be moved is logged and stays in place; the others are still moved.
    for (const auto& sheet : sheets) {
        std::filesystem::rename(sheet, keptFolder / sheet.filename(), error);
        if (error) Debug::LogError("cannot keep " + sheet.string() + " with the store kept aside: " + error.message());
        else ++moved;
    }
    Debug::LogWarning(std::to_string(moved) + " sheet files of that store are kept in " + keptFolder.string());
}

}  // namespace

// ---- SaveDataBase ----

EJSaveData::SaveDataBase::SaveDataBase(std::string path, std::string fileName)
    : path_(std::move(path)), fileName_(std::move(fileName)) {
    // The constructor does not report a failed load by itself; look at failure() afterwards.
    Load();
}

// Touches no file. The reason must not be empty, because an empty failure_ means that saving is
// allowed. Plain new is used since make_unique cannot reach the private constructor.
std::unique_ptr<EJSaveData::SaveDataBase> EJSaveData::SaveDataBase::Unopened(std::string path, std::string fileName,
                                                                             std::string reason) {
    std::unique_ptr<SaveDataBase> store(new SaveDataBase());
    store->path_ = std::move(path);
    store->fileName_ = std::move(fileName);
    store->failure_ = std::move(reason);
    return store;
}

void EJSaveData::SaveDataBase::Load() {
    saveDictionary_.clear();
    failure_.clear();
    const std::string file = FilePath();
    engine::DataFile::RemoveLeftoverTemporaries(file);  // of a save cut short by the end of the process
    const CryptFile::Content content = CryptFile::Read(file);
    // The normal case of a first run: the store is empty and failure_ too, so the first Save
    // creates the file.
    if (content.status == CryptFile::Status::Missing) return;
    if (content.status == CryptFile::Status::Failed) {
        // Nothing is known about what the file holds: it may be the player's whole progress.
        failure_ = "cannot read the save file (" + content.problem + ")";
        return;
    }
    std::string problem = content.problem;
    if (content.status == CryptFile::Status::Read) {
        // Deciphering under a wrong key also ends in status Read, so the JSON shape is the real
        // test of whether the content is ours.
        if (auto map = ParseStore(content.text)) {
            saveDictionary_ = std::move(*map);
            return;
        }
        problem = "not the store's JSON; written under another install key?";
    }
    // Once the file is moved aside, failure_ stays empty and the next Save writes a new file at
    // the old path. The sheets move only after their store did, so the two stay together. If the
    // move fails, failure_ protects the file still lying there.
    if (const auto kept = CryptFile::KeepAside(file, problem)) KeepSheetFilesAside(path_, fileName_, *kept);
    else failure_ = file + " does not decipher and cannot be kept aside";
}

bool EJSaveData::SaveDataBase::Save() {
    // Checked before anything is written: the map may be empty only because loading failed, and
    // saving it would replace the player's progress.
    if (!failure_.empty()) {
        Debug::LogError("the save store is not saved: " + failure_);
        return false;
    }
    return CryptFile::Write(FilePath(), GetJson());
}

// The map's transparent comparison finds a string_view directly; a key string is built only for a
// new entry.
void EJSaveData::SaveDataBase::SetString(std::string_view key, std::string_view value) {
    keyCheck(key);
    const auto found = saveDictionary_.find(key);
    if (found != saveDictionary_.end()) found->second = value;
    else saveDictionary_.emplace(std::string(key), std::string(value));
}

// The default stands for an absent key only; a stored empty text is returned as it is.
std::string EJSaveData::SaveDataBase::GetString(std::string_view key, std::string_view _default) const {
    auto text = GetJsonString(key);
    return text ? std::move(*text) : std::string(_default);
}

std::optional<std::string> EJSaveData::SaveDataBase::GetJsonString(std::string_view key) const {
    keyCheck(key);
    const auto found = saveDictionary_.find(key);
    if (found == saveDictionary_.end()) return std::nullopt;
    return found->second;
}

void EJSaveData::SaveDataBase::SetInt(std::string_view key, int value) { SetString(key, NumberText::FormatInt(value)); }

int EJSaveData::SaveDataBase::GetInt(std::string_view key, int _default) const {
    const auto text = GetJsonString(key);
    if (!text) return _default;
    return NumberText::ParseInt(*text).value_or(0);
}

void EJSaveData::SaveDataBase::SetFloat(std::string_view key, float value) {
    SetString(key, NumberText::FormatG7(value));
}

// As in GetInt, `_default` is for an absent key; stored text that is no number gives 0.
float EJSaveData::SaveDataBase::GetFloat(std::string_view key, float _default) const {
    const auto text = GetJsonString(key);
    if (!text) return _default;
    return NumberText::ParseFloat(*text).value_or(0.0f);
}

// An absent key is no error. The entry is erased through its iterator, as erasing by string_view
// needs a newer standard library than finding by it.
void EJSaveData::SaveDataBase::Remove(std::string_view key) {
    keyCheck(key);
    const auto found = saveDictionary_.find(key);
    if (found != saveDictionary_.end()) saveDictionary_.erase(found);
}

// The one key operation that answers false for an empty key instead of throwing.
bool EJSaveData::SaveDataBase::ContainsKey(std::string_view key) const {
    return !key.empty() && saveDictionary_.find(key) != saveDictionary_.end();
}

// Gives copies, so a caller may change or remove entries while going through the list.
std::vector<std::string> EJSaveData::SaveDataBase::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(saveDictionary_.size());
    for (const auto& [key, value] : saveDictionary_) keys.push_back(key);
    return keys;
}

// Works on a copy of the map. Both lists are filled in the map's order, so equal positions belong
// together: a=1 and b=2 become keys ["a","b"] and values ["1","2"].
std::string EJSaveData::SaveDataBase::GetJson() const {
    StoreSerialization wrapper(saveDictionary_);
    wrapper.OnBeforeSerialize();
    return engine::JsonRecord::ToText(wrapper);
}

void EJSaveData::SaveDataBase::WarnNotARecord(std::string_view key) {
    Debug::LogWarning("the value of " + std::string(key) + " is not a JSON object");
}

// ---- the facade ----

bool EJSaveData::InitGuidKey(std::string* error) {
    std::string id = engine::Prefs::GetString(InstallIdKey, "");
    if (id.size() < InstallKeyStart + InstallKeyLength) {
        // The preferences were read when the run started; a run that has used the data folder
        // since may have made the id, and a second one would lock this install out of its files.
        if (!engine::Prefs::Reload()) {
            SetError(error, engine::Prefs::error());
            return false;
        }
        id = engine::Prefs::GetString(InstallIdKey, "");
    }
    if (id.size() < InstallKeyStart + InstallKeyLength) {
        if (!id.empty()) Debug::LogWarning("the install id in the preferences is too short; making a new one");
        // The new id is on disk before the key made from it is used, so no file is ever enciphered
        // under an id that exists only in memory.
        id = engine::Guid::NewGuid().ToStringN();
        engine::Prefs::SetString(InstallIdKey, id);
        std::string cause;
        if (!engine::Prefs::Save(&cause)) {
            // A store saved under an id that the next run does not find could never be read again.
            engine::Prefs::DeleteKey(InstallIdKey);
            SetError(error, "the new install id cannot be stored in the preferences " + engine::Prefs::file() + " (" +
                                cause + "), so nothing can be saved under it");
            return false;
        }
    }
    const std::string suffix = engine::BuildSettings::GetString("installKeySuffix");
    // The id has at least 15 characters here, so the cut is a full 11. SetKey16 keeps the first 16
    // characters, which means a longer suffix loses its end and one under 5 characters fails.
    if (!UserCrypt::Crypt::SetKey16(id.substr(InstallKeyStart, InstallKeyLength) + suffix)) {
        SetError(error, "the save key must be 16 ASCII characters: 11 of the install id in the preferences " +
                            engine::Prefs::file() + " and the 5 of build setting installKeySuffix");
        return false;
    }
    return true;
}

std::string EJSaveData::FolderPath() { return engine::Application::persistentDataPath() + "/"; }

std::string EJSaveData::StoreFileName() {
    return engine::Application::companyName() + "." + engine::Application::productName() + ".data.json";
}

bool EJSaveData::OpenAndLock(std::string* error) {
    // A store that is already there is not opened again. One made by Unopened repeats its failure
    // on every call, until ResetForTests drops it.
    if (savedatabase_) {
        if (savedatabase_->failure().empty()) return true;
        SetError(error, savedatabase_->failure());
        return false;
    }
    const std::string folder = FolderPath(), fileName = StoreFileName();
    // Undoes every step taken so far, so that other runs can have the folder and a later call can
    // begin again from the lock.
    const auto fail = [&](std::string reason) {  // a copy: it may live in the store that is dropped
        savedatabase_.reset();
        folderLock_.reset();
        UserCrypt::Crypt::UseDefaultKey();
        SetError(error, reason);
        return false;
    };
    // Let go of an old lock first: the assignment below would release it only after the new one
    // was made, which could then wait for this very process.
    folderLock_.reset();
    folderLock_ = std::make_unique<engine::FileLock>(folder + fileName + ".lock", [&folder] {
        Debug::LogWarning("another run is using the data folder " + folder + "; waiting until it ends");
    });
    if (!folderLock_->held())
        return fail(folderLock_->error() +
                    "; without it another run on the data folder could overwrite what this one saves");
    // Left by a run that ended while it saved the preferences (only this, under the lock, saves them).
    if (!engine::Prefs::file().empty()) engine::DataFile::RemoveLeftoverTemporaries(engine::Prefs::file());
    std::string keyError;
    // Comes after the lock, so two runs starting together cannot each make their own install id.
    if (!InitGuidKey(&keyError)) return fail(keyError);
    // The constructor loads the file at once, which is why the key had to be set above.
    savedatabase_ = std::make_unique<SaveDataBase>(folder, fileName);
    if (!savedatabase_->failure().empty()) return fail(savedatabase_->failure());
    return true;
}

// After a failed opening, the Unopened store stays in place, so the error is logged once and later
// calls work in memory without another try. The first call may block while another run holds the
// folder.
EJSaveData::SaveDataBase& EJSaveData::savedatabase() {
    if (!savedatabase_) {
        std::string error;
        if (!OpenAndLock(&error)) {
            Debug::LogError(error + "; the save store starts empty and saves nothing");
            savedatabase_ = SaveDataBase::Unopened(FolderPath(), StoreFileName(), error);
        }
    }
    return *savedatabase_;
}

// Changes not yet saved are lost. The default key has to come back too, or the next opening would
// begin with the old install key still set.
void EJSaveData::ResetForTests() {
    savedatabase_.reset();
    folderLock_.reset();
    UserCrypt::Crypt::UseDefaultKey();
}

void EJSaveData::SetString(std::string_view key, std::string_view value) { savedatabase().SetString(key, value); }
std::string EJSaveData::GetString(std::string_view key, std::string_view _default) {
    return savedatabase().GetString(key, _default);
}
void EJSaveData::SetInt(std::string_view key, int value) { savedatabase().SetInt(key, value); }
int EJSaveData::GetInt(std::string_view key, int _default) { return savedatabase().GetInt(key, _default); }
// The sum is made in unsigned numbers because signed overflow is undefined: 2147483647 plus 1
// gives -2147483648. An absent key counts as 0, so the first call stores `value` itself.
void EJSaveData::AddInt(int value, std::string_view key) {
    // Wraps like the 32-bit sum it stands for.
    SetInt(key, static_cast<int>(static_cast<unsigned>(GetInt(key, 0)) + static_cast<unsigned>(value)));
}
void EJSaveData::SetFloat(std::string_view key, float value) { savedatabase().SetFloat(key, value); }
float EJSaveData::GetFloat(std::string_view key, float _default) { return savedatabase().GetFloat(key, _default); }
void EJSaveData::Remove(std::string_view key) { savedatabase().Remove(key); }
bool EJSaveData::ContainsKey(std::string_view key) { return savedatabase().ContainsKey(key); }
std::vector<std::string> EJSaveData::Keys() { return savedatabase().Keys(); }
// Empties memory only; the file keeps its old entries until the next Save.
void EJSaveData::Clear() { savedatabase().Clear(); }
std::string EJSaveData::GetJson() { return savedatabase().GetJson(); }
// With keepInMemory set this returns true without touching the store, so true does not prove that
// a file was written. Changes made meanwhile stay in the map and go out with the next real Save.
bool EJSaveData::Save() { return keepInMemory || savedatabase().Save(); }

}  // namespace korvane
