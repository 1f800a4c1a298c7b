#include "engine/app/Prefs.h"

#include <fstream>

#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"

namespace engine {

void Prefs::Open(const std::string& file) {
    file_ = file;
    values_ = nlohmann::ordered_json::object();
    std::ifstream in(file);
    if (!in) return;
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(in, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // The file holds the install id that the save store's key is made from: keep it for a
        // repair rather than overwriting it with the next Save().
        in.close();
        std::string error;
        if (const auto kept = DataFile::MoveAside(file, "unreadable", &error)) {
            Debug::LogWarning("preferences file is unreadable, kept as " + *kept + "; starting empty");
        } else {
            Debug::LogError("preferences file is unreadable and cannot be kept aside (" + error +
                            "); starting empty and not saving over it: " + file);
            file_.clear();
        }
        return;
    }
    values_ = std::move(parsed);
}

void Prefs::Reload() {
    if (!file_.empty()) Open(file_);
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    auto found = values_.find(key);
    return found != values_.end() && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

void Prefs::SetString(std::string_view key, std::string_view value) { values_[std::string(key)] = value; }

int Prefs::GetInt(std::string_view key, int fallback) {
    auto found = values_.find(key);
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

void Prefs::DeleteAll() { values_ = nlohmann::ordered_json::object(); }

bool Prefs::Save() {
    if (file_.empty()) {
        Debug::LogError("Prefs::Save without a preferences file to write");
        return false;
    }
    std::string error;
    if (!DataFile::WriteAtomically(file_, values_.dump(2) + "\n", &error)) {
        Debug::LogError("cannot write the preferences: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
