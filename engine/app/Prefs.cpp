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
        Debug::LogWarning("preferences file is unreadable, starting empty: " + file);
        return;
    }
    values_ = std::move(parsed);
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
        Debug::LogError("Prefs::Save before Prefs::Open");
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
