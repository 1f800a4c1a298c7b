#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileLock.h"
#include "engine/core/JsonRecord.h"

namespace korvane {

// The save store: one map from text keys to text values, held in memory from its first use to the
// end of the process and written whole, enciphered, to "<company>.<product>.data.json" in the
// data folder when Save() is called. Numbers are kept as their decimal texts, records and lists
// as their JSON texts. Every operation that takes a key throws std::invalid_argument
// ("invalid key!!") for an empty key, except ContainsKey; that is a bug of the caller.
class EJSaveData {
public:
    // The JSON shapes of stored lists ({"target":[...]}) and of the store itself
    // ({"keys":[...],"values":[...]}).
    template<class... Ts>
    struct Serialization;

    // The in-memory store with its file.
    class SaveDataBase;

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view _default = "");
    static void SetInt(std::string_view key, int value);
    // `_default` when absent; 0 when the stored text is not an integer.
    static int GetInt(std::string_view key, int _default = 0);
    // SetInt(key, GetInt(key, 0) + value).
    static void AddInt(int value, std::string_view key);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float _default = 0);
    template<engine::JsonRecordType T>
    static void SetClass(std::string_view key, const T& record);
    // A new record read from the stored JSON (members it lacks keep their defaults); none when
    // the key is absent or its text is no JSON object.
    template<engine::JsonRecordType T>
    static std::optional<T> GetClass(std::string_view key);
    template<engine::JsonRecordType T>
    static T GetClass(std::string_view key, T _default);
    template<class T>
    static void SetList(std::string_view key, const std::vector<T>& list);
    template<class T>
    static std::vector<T> GetList(std::string_view key, std::vector<T> _default = {});
    static void Remove(std::string_view key);
    static bool ContainsKey(std::string_view key);
    static std::vector<std::string> Keys();
    static void Clear();
    static std::string GetJson();
    // Writes the file; false (with an error log line) when it could not be written, in which case
    // the old file and the in-memory store are unchanged.
    [[nodiscard]] static bool Save();
    // While set, Save() keeps every change in memory and writes nothing: a replay plays through the
    // commit points of a play (the pause panel's adjustment) without changing the player's file.
    static inline bool keepInMemory = false;

    // Reads the install id "id" from the preferences, making and storing a new one when there is
    // none, and gives the cipher the install key derived from it. False (with `error`) when a new
    // id cannot be stored in the preferences, or the preferences cannot be read again: nothing may
    // then be saved under a key that the next run would not have.
    [[nodiscard]] static bool InitGuidKey(std::string* error = nullptr);
    // Opens the store for the rest of the run: locks the data folder (a second run on the folder
    // waits here, with a warning, until the first has ended, so that neither overwrites what the
    // other saved), sets the install key and loads the file. False, with `error` naming the file and
    // the cause, when the lock file cannot be opened or locked, the install key cannot be set, or
    // the save file is there but cannot be read (or cannot be kept aside when it does not
    // decipher); nothing has been written then. True at once when the store is open already.
    [[nodiscard]] static bool OpenAndLock(std::string* error = nullptr);
    // The single store. Opened with OpenAndLock at its first use when nobody opened it before; if
    // that fails, the error is logged and the store runs empty in memory and refuses every Save().
    static SaveDataBase& savedatabase();

    // Forgets the store and the install key and lets go of the data folder, as if the process had
    // ended; the files stay.
    static void ResetForTests();

private:
    static std::string FolderPath();
    static std::string StoreFileName();

    static inline std::unique_ptr<engine::FileLock> folderLock_;
    static inline std::unique_ptr<SaveDataBase> savedatabase_;
};

template<class T>
struct EJSaveData::Serialization<T> {
    std::vector<T> target;

    std::vector<T> ToList() const { return target; }

    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("target", self.target);
    }
};

template<class K, class V>
struct EJSaveData::Serialization<K, V> {
    using Map = std::map<K, V, std::less<>>;
    std::vector<K> keys;
    std::vector<V> values;

    Serialization() = default;
    explicit Serialization(Map map) : target(std::move(map)) {}

    // The map's pairs into the two lists, in the map's order.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [key, value] : target) {
            keys.push_back(key);
            values.push_back(value);
        }
    }
    // A new map of the first min(keys, values) pairs; surplus entries of the longer list are
    // dropped, and of repeated keys the first is kept.
    void OnAfterDeserialize() {
        target.clear();
        const size_t n = std::min(keys.size(), values.size());
        for (size_t i = 0; i < n; ++i) target.emplace(keys[i], values[i]);
    }
    const Map& ToDictionary() const { return target; }

    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("keys", self.keys);
        visit("values", self.values);
    }

private:
    Map target;
};

class EJSaveData::SaveDataBase {
public:
    // An empty store, then Load().
    SaveDataBase(std::string path, std::string fileName);
    // An empty store that was not loaded and refuses every Save() for `reason`.
    static std::unique_ptr<SaveDataBase> Unopened(std::string path, std::string fileName, std::string reason);

    const std::string& Path() const { return path_; }
    const std::string& FileName() const { return fileName_; }

    // Replaces the store with the file's content. No file gives an empty store. A file whose
    // content was read but does not decipher into the store (not Base64, not whole cipher blocks,
    // not the store's JSON) is renamed to "<file>.unreadable-<UTC time>" with a warning and the store
    // starts empty; the records' sheet files (the "<company>.<product>.*.cn" beside it, enciphered
    // under the same key) go with it into the folder "<file>.unreadable-<UTC time>.sheets", so that
    // the fresh store's records never delete or overwrite them. A file that is there but cannot be
    // read (no permission, an I/O error, a folder in its place) is left alone: the store starts
    // empty and refuses every Save() (failure() says why).
    void Load();
    [[nodiscard]] bool Save();
    // Why this store refuses to save; empty when it saves.
    const std::string& failure() const { return failure_; }

    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view _default = "") const;
    // The stored text or none, without a default.
    std::optional<std::string> GetJsonString(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int _default = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float _default = 0) const;
    template<engine::JsonRecordType T>
    void SetClass(std::string_view key, const T& record) {
        SetString(key, engine::JsonRecord::ToText(record));
    }
    template<engine::JsonRecordType T>
    std::optional<T> GetClass(std::string_view key) const {
        const auto text = GetJsonString(key);
        if (!text) return std::nullopt;
        auto record = engine::JsonRecord::FromText<T>(*text);
        if (!record) WarnNotARecord(key);
        return record;
    }
    template<class T>
    void SetList(std::string_view key, const std::vector<T>& list) {
        SetClass(key, Serialization<T>{list});
    }
    template<class T>
    std::vector<T> GetList(std::string_view key, std::vector<T> _default = {}) const {
        auto wrapper = GetClass<Serialization<T>>(key);
        return wrapper ? wrapper->ToList() : std::move(_default);
    }
    void Remove(std::string_view key);
    bool ContainsKey(std::string_view key) const;
    std::vector<std::string> Keys() const;
    void Clear() { saveDictionary_.clear(); }
    // The plain JSON of the whole store: {"keys":[...],"values":[...]}.
    std::string GetJson() const;

    static void keyCheck(std::string_view key) {
        if (key.empty()) throw std::invalid_argument("invalid key!!");
    }

private:
    SaveDataBase() = default;

    std::string FilePath() const { return path_ + fileName_; }
    static void WarnNotARecord(std::string_view key);

    std::string path_;  // ends in "/"
    std::string fileName_;
    Serialization<std::string, std::string>::Map saveDictionary_;
    // Set when the file could not be read, or could not be moved aside when it did not decipher:
    // Save() then refuses to overwrite it.
    std::string failure_;
};

template<engine::JsonRecordType T>
void EJSaveData::SetClass(std::string_view key, const T& record) {
    savedatabase().SetClass(key, record);
}

template<engine::JsonRecordType T>
std::optional<T> EJSaveData::GetClass(std::string_view key) {
    return savedatabase().GetClass<T>(key);
}

template<engine::JsonRecordType T>
T EJSaveData::GetClass(std::string_view key, T _default) {
    auto record = savedatabase().GetClass<T>(key);
    return record ? std::move(*record) : std::move(_default);
}

template<class T>
void EJSaveData::SetList(std::string_view key, const std::vector<T>& list) {
    savedatabase().SetList(key, list);
}

template<class T>
std::vector<T> EJSaveData::GetList(std::string_view key, std::vector<T> _default) {
    return savedatabase().GetList(key, std::move(_default));
}

}  // namespace korvane
