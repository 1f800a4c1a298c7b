// The command-line jobs as a player runs them: korvane generate writes a video's sheet to stdout or to a
// file with its progress on stderr; a result that cannot be delivered, or input that is not what a job
// takes, gives a clear error and a failing exit code, never a success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/DataFile.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/VideoNotesData.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/KorvaneCommand.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::KorvaneCommand;

TEST(CommandLineTest, GenerateWritesTheSameSheetToStdoutOrAFileAndReportsItsWork) {
    test::TempDir dir;
    const auto printed = KorvaneCommand::Run(dir, "generate korvDemo001 --seed 1");
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_NE(printed.out.find(",  "), std::string::npos) << "sheet records";
    EXPECT_NE(printed.err.find("100% "), std::string::npos) << "progress: " << printed.err;
    EXPECT_NE(printed.err.find(" records over 0:59 in "), std::string::npos) << printed.err;

    const std::string file = (dir.path() / "sheet.txt").string();
    const auto written = KorvaneCommand::Run(dir, "generate korvDemo001 --seed 1 --out " + file);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(engine::DataFile::ReadAll(file).value_or(""), printed.out);
}

TEST(CommandLineTest, GenerateOutWritesThroughLinksAndSpecialFilesAndMakesNewFilesReadable) {
    test::TempDir dir;
    const auto printed = KorvaneCommand::Run(dir, "generate korvDemo001 --seed 1");
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const fs::path fifo = dir.path() / "pipe", link = dir.path() / "link.txt", target = dir.path() / "target.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(target, link);
    const mode_t savedUmask = umask(022);  // the shell's child inherits it
    auto reader = std::async(std::launch::async, [&] { return engine::DataFile::ReadAll(fifo.string()).value_or(""); });
    const auto piped = KorvaneCommand::Run(dir, "generate korvDemo001 --seed 1 --out " + fifo.string());
    const auto linked = KorvaneCommand::Run(dir, "generate korvDemo001 --seed 1 --out " + link.string());
    umask(savedUmask);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(reader.get(), printed.out);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(engine::DataFile::ReadAll(target.string()), printed.out);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(CommandLineTest, GenerateErrorsSayWhatFailedAndExitWithOne) {
    test::TempDir dir;
    std::ofstream(dir.path() / "not-a-folder") << "x";
    const auto unwritable =
        KorvaneCommand::Run(dir, "generate korvDemo001 --seed 1 --out " + (dir.path() / "not-a-folder" / "sheet.txt").string());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("sheet.txt"), std::string::npos) << unwritable.err;

    const auto missing = KorvaneCommand::Run(dir, "generate " + (dir.path() / "no-such-video.mp4").string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("korvane generate"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

TEST(CommandLineTest, AResultThatCannotBeWrittenToStdoutFailsTheRun) {
    const std::string fixtures = KORVANE_FIXTURES_DIR;
    const struct {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"generate", "generate korvDemo001 --seed 1"},
        {"play", "play korvDemo001 --autoplay --sheet " + fixtures + "/replay_taps.sheet.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto run = KorvaneCommand::Run(dir, c.arguments, "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    }
}

TEST(CommandLineTest, PlayRefusesASheetFileWithoutRecordsAndKeepsTheStoredSheet) {
    test::TempDir dir;
    const std::string sheet = std::string(KORVANE_FIXTURES_DIR) + "/replay_taps.sheet.txt";
    ASSERT_EQ(KorvaneCommand::Run(dir, "play korvDemo001 --autoplay --sheet " + sheet, "/dev/null").exitCode, 0);
    for (const char* text : {"", "not a sheet at all", "2,1000,0,"}) {
        SCOPED_TRACE(text);
        const std::string file = (dir.path() / "bad.sheet.txt").string();
        ASSERT_TRUE(engine::DataFile::WriteAtomically(file, text));
        const auto run = KorvaneCommand::Run(dir, "play korvDemo001 --autoplay --sheet " + file, "/dev/null");
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("is not a beat sheet"), std::string::npos) << run.err;
        // Replacing the stored sheet would have backed it up first.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "sheet-backups"));
    }
}

TEST(CommandLineTest, ARunOnADataFolderInUseWaitsAndBothRunsKeepWhatTheySaved) {
    test::TempDir dir;
    const auto useFolder = [&dir] {
        EJSaveData::ResetForTests();
        engine::AppOptions options;
        options.dataDir = dir.str();
        options.headless = true;
        engine::Application::Initialize(options);
    };
    // This process is a run that is using the folder.
    useFolder();
    EJSaveData::SetString("firstRun", "started");
    ASSERT_TRUE(EJSaveData::Save());

    const std::string sheet = std::string(KORVANE_FIXTURES_DIR) + "/replay_taps.sheet.txt";
    auto second = std::async(std::launch::async, [&] {
        return KorvaneCommand::Run(dir, "play korvDemo001 --autoplay --sheet " + sheet, "/dev/null");
    });
    // A whole play of that sheet takes about a second; the second run must not get that far meanwhile.
    EXPECT_EQ(second.wait_for(std::chrono::seconds(4)), std::future_status::timeout) << "the second run did not wait";
    EJSaveData::SetString("firstRun", "ended");
    ASSERT_TRUE(EJSaveData::Save());
    EJSaveData::ResetForTests();  // the first run ends
    const auto run = second.get();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("another run is using the data folder"), std::string::npos) << run.err;

    useFolder();
    EXPECT_EQ(EJSaveData::GetString("firstRun"), "ended");
    ASSERT_TRUE(VideoNotesData::Exist("korvDemo001")) << "the second run's record was overwritten";
    EXPECT_TRUE(VideoNotesData::Load("korvDemo001").HasNotes());
    EJSaveData::ResetForTests();
}

TEST(CommandLineTest, APlayWhoseGeneratedSheetCannotBeStoredFailsTheRun) {
    test::TempDir dir;
    test::KorvaneCommand::Result run;
    {
        // Room for the save file, not for the sheet the first play generates from the whole video.
        test::FileSizeLimit fullDisk(2000);
        run = KorvaneCommand::Run(dir, "play korvDemo001 --autoplay");
    }
    EXPECT_NE(run.out.find("\"generatedSheet\":true"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"hasSheet\":false"), std::string::npos) << "the sheet was stored after all: " << run.out;
    EXPECT_EQ(run.exitCode, 1) << run.out;
}

}  // namespace
}  // namespace korvane
