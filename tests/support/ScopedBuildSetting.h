#pragma once
#include <string>

#include "engine/app/BuildSettings.h"

namespace korvane::test {

// Replaces one build setting while the object lives.
class ScopedBuildSetting {
public:
    ScopedBuildSetting(std::string key, nlohmann::ordered_json value) : key_(std::move(key)) {
        const auto& values = engine::BuildSettings::values();
        const auto found = values.find(key_);
        if (found != values.end()) saved_ = *found;
        engine::BuildSettings::Set(key_, std::move(value));
    }
    ~ScopedBuildSetting() { engine::BuildSettings::Set(key_, saved_); }
    ScopedBuildSetting(const ScopedBuildSetting&) = delete;
    ScopedBuildSetting& operator=(const ScopedBuildSetting&) = delete;

private:
    std::string key_;
    nlohmann::ordered_json saved_;  // null when the setting was absent
};

}  // namespace korvane::test
