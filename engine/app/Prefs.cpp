#include "engine/app/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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
    const std::string text = values_.dump(2) + "\n";
    const std::string temporary = file_ + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (size_t written = 0; ok && written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) ok = false;
        else written += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), file_.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temporary.c_str());
        Debug::LogError("cannot write the preferences file " + file_);
    }
    return ok;
}

}  // namespace engine
