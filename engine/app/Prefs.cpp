/*
 * Keeps one JSON object in static memory between an Open that fills it and a Save that writes it
 * back whole. The setters and deleters change only that object, and the getters fall back when a
 * key is absent or has another type. The flag writable_ carries the outcome of Open to Save, so a
 * file whose contents were neither loaded nor moved aside is not replaced.
 */
#include "engine/app/Prefs.h"

#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"

namespace engine {

bool Prefs::Open(const std::string& file) {
    file_ = file;
    error_.clear();
    // Cleared before the read, so the early return on failure leaves Save() refusing; the values
    // of a file opened before are dropped too.
    writable_ = false;
    values_ = nlohmann::ordered_json::object();
    DataFile::Content content = DataFile::Read(file);
    if (content.status == DataFile::Content::Status::Failed) {
        // The file may well hold the install id that the save store's key is made from: a new id
        // saved over it would lock the player out of their data for good.
        error_ = "cannot read the preferences (" + content.error + ")";
        return false;
    }
    // Set before the missing-file return, so that the first Save() can create the file.
    writable_ = true;
    if (content.status == DataFile::Content::Status::Missing) return true;
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(content.bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Read but not understood: kept for a repair rather than overwritten by the next Save().
        std::string error;
        if (const auto kept = DataFile::MoveAside(file, "unreadable", &error)) {
            Debug::LogWarning("preferences file is unreadable, kept as " + *kept + "; starting empty");
        } else {
            Debug::LogError("preferences file is unreadable and cannot be kept aside (" + error +
                            "); starting empty and not saving over it: " + file);
            // The old file is still in its place, so writing is barred again, though Open itself
            // reports success and the store can be used in memory.
            writable_ = false;
        }
        return true;
    }
    values_ = std::move(parsed);
    return true;
}

bool Prefs::Reload() {
    if (file_.empty()) return true;
    // Open assigns its argument to file_, so it gets a copy rather than a reference to the member
    // it writes.
    return Open(std::string(file_));
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    auto found = values_.find(key);
    return found != values_.end() && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

void Prefs::SetString(std::string_view key, std::string_view value) { values_[std::string(key)] = value; }

int Prefs::GetInt(std::string_view key, int fallback) {
    auto found = values_.find(key);
    // The stored type decides: after SetFloat with 2.0 this gives the fallback, while GetFloat
    // reads a value stored by SetInt.
    return found != values_.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

void Prefs::SetInt(std::string_view key, int value) { values_[std::string(key)] = value; }

float Prefs::GetFloat(std::string_view key, float fallback) {
    auto found = values_.find(key);
    return found != values_.end() && found->is_number() ? found->get<float>() : fallback;
}

void Prefs::SetFloat(std::string_view key, float value) { values_[std::string(key)] = value; }

bool Prefs::HasKey(std::string_view key) { return values_.contains(key); }

void Prefs::DeleteKey(std::string_view key) { values_.erase(std::string(key)); }

// The file and the write permission stay as they are, so the next Save() writes an empty object.
void Prefs::DeleteAll() { values_ = nlohmann::ordered_json::object(); }

bool Prefs::Save(std::string* error) {
    std::string cause;
    if (file_.empty()) cause = "Prefs::Save without a preferences file to write";
    else if (!writable_) cause = "the preferences " + file_ + " were not read; they are not overwritten";
    else if (DataFile::WriteAtomically(file_, values_.dump(2) + "\n", &cause)) return true;
    else cause = "cannot write the preferences: " + cause;
    if (error) *error = cause;
    else Debug::LogError(cause);
    return false;
}

}  // namespace engine
