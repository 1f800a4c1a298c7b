#pragma once
// Shared set-up of the fuzz targets: a private data folder with the application initialised on
// it, and quiet logs.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"

namespace korvane::fuzz {

inline std::string& DataFolder() {
    static std::string folder;
    return folder;
}

inline void InitializeApplication() {
    // A memory file system where there is one: the targets that write files flush every write.
    std::error_code noShm;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", noShm)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "korvane-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    DataFolder() = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(DataFolder(), ignored);
    });
    engine::AppOptions options;
    options.dataDir = pattern;
    options.headless = true;
    engine::Application::Initialize(options);
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
}

// Removes every file of the data folder, so that files kept aside do not pile up.
inline void EmptyDataFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace korvane::fuzz
