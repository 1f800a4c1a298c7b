#pragma once
#include <filesystem>
#include <string>

namespace korvane::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes out of scope. Tests use it as the data folder so that nothing touches the user's files.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace korvane::test
