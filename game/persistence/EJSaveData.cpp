#include "game/persistence/EJSaveData.h"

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

constexpr std::string_view InstallIdKey = "id";
// The install key is the 11 characters of the install id from index 4, then the build's suffix.
constexpr size_t InstallKeyStart = 4, InstallKeyLength = 11;

using StoreSerialization = EJSaveData::Serialization<std::string, std::string>;

bool IsArrayOfStrings(const engine::Json& json) {
    if (!json.is_array()) return false;
    for (const auto& element : json)
        if (!element.is_string()) return false;
    return true;
}

// The store's map from its plain JSON, or none when the text is not the store's shape.
std::optional<StoreSerialization::Map> ParseStore(std::string_view plainText) {
    const auto json = engine::JsonRecord::Parse(engine::TextUtil::TrimEnd(plainText, '\0'));
    if (!json || !json->is_object()) return std::nullopt;
    const auto keys = json->find("keys"), values = json->find("values");
    if (keys == json->end() || values == json->end() || !IsArrayOfStrings(*keys) || !IsArrayOfStrings(*values))
        return std::nullopt;
    StoreSerialization wrapper;
    engine::JsonRecord::Read(*json, wrapper);
    wrapper.OnAfterDeserialize();
    return wrapper.ToDictionary();
}

}  // namespace

// ---- SaveDataBase ----

EJSaveData::SaveDataBase::SaveDataBase(std::string path, std::string fileName)
    : path_(std::move(path)), fileName_(std::move(fileName)) {
    Load();
}

void EJSaveData::SaveDataBase::Load() {
    saveDictionary_.clear();
    keepsUnreadableFile_ = false;
    const std::string file = FilePath();
    engine::DataFile::RemoveLeftoverTemporaries(file);  // of a save cut short by the end of the process
    const CryptFile::Content content = CryptFile::Read(file);
    if (content.status == CryptFile::Status::Missing) return;
    std::string problem = content.problem;
    if (content.status == CryptFile::Status::Read) {
        if (auto map = ParseStore(content.text)) {
            saveDictionary_ = std::move(*map);
            return;
        }
        problem = "not the store's JSON; written under another install key?";
    }
    keepsUnreadableFile_ = !CryptFile::KeepAside(file, problem);
}

bool EJSaveData::SaveDataBase::Save() {
    if (keepsUnreadableFile_) {
        Debug::LogError(FilePath() + " could not be read nor kept aside; it is not overwritten");
        return false;
    }
    return CryptFile::Write(FilePath(), GetJson());
}

void EJSaveData::SaveDataBase::SetString(std::string_view key, std::string_view value) {
    keyCheck(key);
    const auto found = saveDictionary_.find(key);
    if (found != saveDictionary_.end()) found->second = value;
    else saveDictionary_.emplace(std::string(key), std::string(value));
}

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

float EJSaveData::SaveDataBase::GetFloat(std::string_view key, float _default) const {
    const auto text = GetJsonString(key);
    if (!text) return _default;
    return NumberText::ParseFloat(*text).value_or(0.0f);
}

void EJSaveData::SaveDataBase::Remove(std::string_view key) {
    keyCheck(key);
    const auto found = saveDictionary_.find(key);
    if (found != saveDictionary_.end()) saveDictionary_.erase(found);
}

bool EJSaveData::SaveDataBase::ContainsKey(std::string_view key) const {
    return !key.empty() && saveDictionary_.find(key) != saveDictionary_.end();
}

std::vector<std::string> EJSaveData::SaveDataBase::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(saveDictionary_.size());
    for (const auto& [key, value] : saveDictionary_) keys.push_back(key);
    return keys;
}

std::string EJSaveData::SaveDataBase::GetJson() const {
    StoreSerialization wrapper(saveDictionary_);
    wrapper.OnBeforeSerialize();
    return engine::JsonRecord::ToText(wrapper);
}

void EJSaveData::SaveDataBase::WarnNotARecord(std::string_view key) {
    Debug::LogWarning("the value of " + std::string(key) + " is not a JSON object");
}

// ---- the facade ----

void EJSaveData::InitGuidKey() {
    std::string id = engine::Prefs::GetString(InstallIdKey, "");
    if (id.size() < InstallKeyStart + InstallKeyLength) {
        // The preferences were read when the run started; a run that has used the data folder
        // since may have made the id, and a second one would lock this install out of its files.
        engine::Prefs::Reload();
        id = engine::Prefs::GetString(InstallIdKey, "");
    }
    if (id.size() < InstallKeyStart + InstallKeyLength) {
        if (!id.empty()) Debug::LogWarning("the install id in the preferences is too short; making a new one");
        id = engine::Guid::NewGuid().ToStringN();
        engine::Prefs::SetString(InstallIdKey, id);
        if (!engine::Prefs::Save()) Debug::LogError("the new install id could not be saved in the preferences");
    }
    const std::string suffix = engine::BuildSettings::GetString("installKeySuffix");
    if (!UserCrypt::Crypt::SetKey16(id.substr(InstallKeyStart, InstallKeyLength) + suffix))
        Debug::LogError("the save key must be 16 ASCII characters: 11 of the install id in the preferences "
                        "and the 5 of build setting installKeySuffix");
}

EJSaveData::SaveDataBase& EJSaveData::savedatabase() {
    if (!savedatabase_) {
        const std::string folder = engine::Application::persistentDataPath() + "/";
        const std::string fileName =
            engine::Application::companyName() + "." + engine::Application::productName() + ".data.json";
        folderLock_.reset();
        folderLock_ = std::make_unique<engine::FileLock>(folder + fileName + ".lock", [&folder] {
            Debug::LogWarning("another run is using the data folder " + folder + "; waiting until it ends");
        });
        if (!folderLock_->held()) Debug::LogError(folderLock_->error() + "; going on without the lock");
        InitGuidKey();
        savedatabase_ = std::make_unique<SaveDataBase>(folder, fileName);
    }
    return *savedatabase_;
}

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
void EJSaveData::AddInt(int value, std::string_view key) {
    // Wraps like the 32-bit sum it stands for.
    SetInt(key, static_cast<int>(static_cast<unsigned>(GetInt(key, 0)) + static_cast<unsigned>(value)));
}
void EJSaveData::SetFloat(std::string_view key, float value) { savedatabase().SetFloat(key, value); }
float EJSaveData::GetFloat(std::string_view key, float _default) { return savedatabase().GetFloat(key, _default); }
void EJSaveData::Remove(std::string_view key) { savedatabase().Remove(key); }
bool EJSaveData::ContainsKey(std::string_view key) { return savedatabase().ContainsKey(key); }
std::vector<std::string> EJSaveData::Keys() { return savedatabase().Keys(); }
void EJSaveData::Clear() { savedatabase().Clear(); }
std::string EJSaveData::GetJson() { return savedatabase().GetJson(); }
bool EJSaveData::Save() { return savedatabase().Save(); }

}  // namespace korvane
