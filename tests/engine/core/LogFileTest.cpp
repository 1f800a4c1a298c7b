/*
 * Checks a log file that is limited in size and its use by the static Debug functions. When the
 * limit would be passed, the current file becomes the one older file, ending in ".1", and a new
 * one is begun. Debug sends warnings and errors there whatever the console level is.
 */
#include "engine/core/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"
#include "tests/support/TempDir.h"

using engine::DataFile;
using engine::Debug;
using engine::LogFile;
namespace fs = std::filesystem;

namespace {

TEST(LogFileTest, KeepsItsSizeAndOneOlderFile) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "korvane.log").string();
    LogFile log;
    ASSERT_TRUE(log.Open(path, 100));
    EXPECT_FALSE(fs::exists(path)) << "made at its first line only";
    // With its newline a line takes 18 or 19 bytes, 560 in total, which two files of 100 cannot
    // hold, so the oldest lines must be dropped.
    for (int i = 0; i < 30; ++i) log.WriteLine("line " + std::to_string(i) + " of the log");
    EXPECT_LE(fs::file_size(path), 100u);
    EXPECT_LE(fs::file_size(path + ".1"), 100u);
    EXPECT_FALSE(fs::exists(path + ".2"));
    const std::string newest = DataFile::ReadAll(path).value_or("");
    EXPECT_NE(newest.find("line 29 of the log\n"), std::string::npos) << newest;
    EXPECT_NE(DataFile::ReadAll(path + ".1").value_or("").find("line 2"), std::string::npos);
}

TEST(LogFileTest, WarningsAndErrorsReachTheLogFileAlsoWithTheConsoleOff) {
    korvane::test::TempDir dir;
    const std::string path = (dir.path() / "korvane.log").string();
    // The level is shared by the whole process, so it is put back after the calls for the sake of
    // later tests.
    const auto console = Debug::consoleLevel();
    Debug::SetConsoleLevel(std::nullopt);  // as in a release build's window
    ASSERT_TRUE(Debug::OpenLogFile(path));
    Debug::Log("a developer's diagnostic");
    Debug::LogWarning("the save file was kept aside");
    Debug::LogError("the preferences cannot be written");
    Debug::CloseLogFile();
    Debug::SetConsoleLevel(console);
    const std::string text = DataFile::ReadAll(path).value_or("");
    EXPECT_NE(text.find("] warning: the save file was kept aside\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] error: the preferences cannot be written\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("diagnostic"), std::string::npos) << "info lines are for the console only";
}

}  // namespace
