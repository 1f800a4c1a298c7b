#include "engine/core/DataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

using engine::DataFile;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFileTest, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "store.json").string();
    ASSERT_TRUE(DataFile::WriteAtomically(path, "a long first content"));
    ASSERT_TRUE(DataFile::WriteAtomically(path, std::string_view("b\0c", 3)));
    EXPECT_EQ(DataFile::ReadAll(path), std::string("b\0c", 3));
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"store.json"});
    // The player's data is theirs alone.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(DataFileTest, FullDiskKeepsTheOldFileAndSaysWhy) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "store.json").string();
    ASSERT_TRUE(DataFile::WriteAtomically(path, "old"));
    std::string error;
    {
        // A file size limit makes write() fail part-way, as a full disk does.
        korvane::test::FileSizeLimit limit(8);
        EXPECT_FALSE(DataFile::WriteAtomically(path, std::string(4096, 'n'), &error));
    }
    EXPECT_NE(error.find("store.json"), std::string::npos);
    EXPECT_EQ(DataFile::ReadAll(path), "old");
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"store.json"});
}

TEST(DataFileTest, MissingFolderFailsWithAReason) {
    korvane::test::TempDir dir;
    std::string error;
    EXPECT_FALSE(DataFile::WriteAtomically((dir.path() / "gone" / "store.json").string(), "new", &error));
    EXPECT_NE(error.find("store.json"), std::string::npos);
}

TEST(DataFileTest, WriteFailsCleanlyWhenTheTargetIsAFolder) {
    korvane::test::TempDir dir;
    const fs::path target = dir.path() / "busy";
    fs::create_directory(target);
    fs::create_directory(target / "inside");  // rename() cannot replace a non-empty folder
    std::string error;
    EXPECT_FALSE(DataFile::WriteAtomically(target.string(), "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"busy"});
}

TEST(DataFileTest, MoveAsideKeepsEveryUnusableFile) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "store.json").string();
    ASSERT_TRUE(DataFile::WriteAtomically(path, "first"));
    const auto first = DataFile::MoveAside(path, "unreadable");
    ASSERT_TRUE(DataFile::WriteAtomically(path, "second"));
    const auto second = DataFile::MoveAside(path, "unreadable");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(fs::path(*first).filename().string().starts_with("store.json.unreadable-"));
    EXPECT_EQ(DataFile::ReadAll(*first), "first");
    EXPECT_EQ(DataFile::ReadAll(*second), "second");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(DataFile::MoveAside(path, "unreadable").has_value());
}

TEST(DataFileTest, LeftoverTemporariesOfOneFileAreRemoved) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "store.json").string();
    for (const char* name : {"store.json", "store.json.tmp-a1B2c3", "store.json.tmp-zzzzzz", "store.json.tmp-short",
                             "other.json.tmp-a1B2c3", "store.json.unreadable-20240101T000000Z"})
        ASSERT_TRUE(DataFile::WriteAtomically((dir.path() / name).string(), "x"));
    EXPECT_EQ(DataFile::RemoveLeftoverTemporaries(path), 2);
    EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{"other.json.tmp-a1B2c3", "store.json", "store.json.tmp-short",
                                                               "store.json.unreadable-20240101T000000Z"}));
}

TEST(DataFileTest, ReadAndRemoveOfMissingFiles) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "none").string();
    std::string error;
    EXPECT_FALSE(DataFile::ReadAll(path, &error).has_value());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(DataFile::Remove(path));
}

}  // namespace
