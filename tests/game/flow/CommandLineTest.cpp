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

// The fixed seed makes both runs produce the same sheet, so the file can be compared with the
// printed text as a whole.
TEST(CommandLineTest, GenerateWritesTheSameSheetToStdoutOrAFileAndReportsItsWork) {
    test::TempDir dir;
    const auto printed = KorvaneCommand::Run(dir, "generate korvDemo001 --seed 1");
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_NE(printed.out.find(",  "), std::string::npos) << "sheet records";
    // Progress is looked for on stderr because stdout carries the sheet, which a user may pipe
    // into a file or another program.
    EXPECT_NE(printed.err.find("100% "), std::string::npos) << "progress: " << printed.err;
    EXPECT_NE(printed.err.find(" records over 0:59 in "), std::string::npos) << printed.err;

    const std::string file = (dir.path() / "sheet.txt").string();
    const auto written = KorvaneCommand::Run(dir, "generate korvDemo001 --seed 1 --out " + file);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    // A missing file reads as empty here and cannot pass for a match, since the printed sheet was
    // found to contain records.
    EXPECT_EQ(engine::DataFile::ReadAll(file).value_or(""), printed.out);
}

// Writing a temporary file and renaming it over the destination would replace the pipe or the link
// itself. The checks on the file types afterwards tell that apart from writing through them.
TEST(CommandLineTest, GenerateOutWritesThroughLinksAndSpecialFilesAndMakesNewFilesReadable) {
    test::TempDir dir;
    const auto printed = KorvaneCommand::Run(dir, "generate korvDemo001 --seed 1");
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const fs::path fifo = dir.path() / "pipe", link = dir.path() / "link.txt", target = dir.path() / "target.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The target does not exist yet, so the run has to create it through the dangling link.
    fs::create_symlink(target, link);
    // With a mask of 022 a new file asked for as 0666 ends up as 0644, the permissions checked at
    // the end. The mask belongs to the whole process, so it is put back once both runs are over.
    const mode_t savedUmask = umask(022);  // the shell's child inherits it
    // Opening a pipe for writing blocks until someone opens it for reading, so the reader needs
    // its own thread before the run starts. The async policy guarantees that; a deferred reader
    // would begin only at get(), after the run that waits for it.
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
    // A regular file stands where the parent folder should be. Unlike missing write permission,
    // this stops the write even when the tests run as root.
    const auto unwritable = KorvaneCommand::Run(
        dir, "generate korvDemo001 --seed 1 --out " + (dir.path() / "not-a-folder" / "sheet.txt").string());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("sheet.txt"), std::string::npos) << unwritable.err;

    const auto missing = KorvaneCommand::Run(dir, "generate " + (dir.path() / "no-such-video.mp4").string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("korvane generate"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

// /dev/full opens normally, but writing to it fails as on a full disk. Buffered output may meet
// that error only when it is flushed, so a run that looked no further than its print calls could
// still report success.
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
        // Each case gets its own data folder, so the play finds nothing left by the generate run.
        test::TempDir dir;
        const auto run = KorvaneCommand::Run(dir, c.arguments, "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    }
}

TEST(CommandLineTest, PlayRefusesASheetFileWithoutRecordsAndKeepsTheStoredSheet) {
    test::TempDir dir;
    const std::string sheet = std::string(KORVANE_FIXTURES_DIR) + "/replay_taps.sheet.txt";
    // This run stores a good sheet for the video, so that the refused files below have something
    // they could replace.
    ASSERT_EQ(KorvaneCommand::Run(dir, "play korvDemo001 --autoplay --sheet " + sheet, "/dev/null").exitCode, 0);
    // An empty file, plain text, and a record cut off after three of its six fields.
    for (const char* text : {"", "not a sheet at all", "2,1000,0,"}) {
        SCOPED_TRACE(text);
        const std::string file = (dir.path() / "bad.sheet.txt").string();
        ASSERT_TRUE(engine::DataFile::WriteAtomically(file, text));
        const auto run = KorvaneCommand::Run(dir, "play korvDemo001 --autoplay --sheet " + file, "/dev/null");
        // Exit code 2 stands for input or arguments that are refused, 1 for a job that was
        // accepted and then failed. The other tests keep to the same split.
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("is not a beat sheet"), std::string::npos) << run.err;
        // Replacing the stored sheet would have backed it up first.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "sheet-backups"));
    }
}

TEST(CommandLineTest, ARunOnADataFolderInUseWaitsAndBothRunsKeepWhatTheySaved) {
    test::TempDir dir;
    // Resetting first drops what this process holds in memory, so the second call below reads what
    // is really on disk.
    const auto useFolder = [&dir] {
        EJSaveData::ResetForTests();
        engine::AppOptions options;
        options.dataDir = dir.str();
        options.headless = true;
        engine::Application::Initialize(options);
    };
    // This process is a run that is using the folder.
    useFolder();
    // The value is saved before the second run starts, so the folder is already in use when that
    // run arrives.
    EJSaveData::SetString("firstRun", "started");
    ASSERT_TRUE(EJSaveData::Save());

    const std::string sheet = std::string(KORVANE_FIXTURES_DIR) + "/replay_taps.sheet.txt";
    // The command blocks until the child process ends, so it runs on a thread of its own while
    // this one goes on using the folder.
    auto second = std::async(std::launch::async, [&] {
        return KorvaneCommand::Run(dir, "play korvDemo001 --autoplay --sheet " + sheet, "/dev/null");
    });
    // A whole play of that sheet takes about a second; the second run must not get that far meanwhile.
    EXPECT_EQ(second.wait_for(std::chrono::seconds(4)), std::future_status::timeout) << "the second run did not wait";
    // The value changes while the second run waits. A run that had read the store before waiting
    // would later write "started" back over "ended", which the check after reopening would catch.
    EJSaveData::SetString("firstRun", "ended");
    ASSERT_TRUE(EJSaveData::Save());
    EJSaveData::ResetForTests();  // the first run ends
    // The wait for the result must come after the reset: before it, the second run would be
    // waiting for the folder and this thread for the second run.
    const auto run = second.get();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("another run is using the data folder"), std::string::npos) << run.err;

    useFolder();
    EXPECT_EQ(EJSaveData::GetString("firstRun"), "ended");
    ASSERT_TRUE(VideoNotesData::Exist("korvDemo001")) << "the second run's record was overwritten";
    EXPECT_TRUE(VideoNotesData::Load("korvDemo001").HasNotes());
    // The save data is shared by the whole process, so it is reset before the temporary folder
    // goes away and another test starts.
    EJSaveData::ResetForTests();
}

TEST(CommandLineTest, APlayWhoseGeneratedSheetCannotBeStoredFailsTheRun) {
    test::TempDir dir;
    // Declared outside the block so that the limit is lifted before the results are examined.
    test::KorvaneCommand::Result run;
    {
        // Room for the save file, not for the sheet the first play generates from the whole video.
        test::FileSizeLimit fullDisk(2000);
        // The child process inherits the limit of 2000 bytes per file.
        run = KorvaneCommand::Run(dir, "play korvDemo001 --autoplay");
    }
    // The two flags together pin down the failure: the sheet was generated, but it is not in the
    // store. The result is still printed, and only the exit code turns the run into a failure.
    EXPECT_NE(run.out.find("\"generatedSheet\":true"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"hasSheet\":false"), std::string::npos) << "the sheet was stored after all: " << run.out;
    EXPECT_EQ(run.exitCode, 1) << run.out;
}

TEST(CommandLineTest, AHeadlessPlayThatDoesNotEndIsStoppedOnItsTimeLimit) {
    test::TempDir dir;
    // The script presses the pause button (top right) and never resumes: the play would wait for ever.
    const std::string script = (dir.path() / "pause.input.txt").string();
    // Finger 0 goes down at 0.5 s and up at 0.55 s on the same point, which makes a click.
    ASSERT_TRUE(
        engine::DataFile::WriteAtomically(script, "0.5000 touch 0 began 495 910\n0.5500 touch 0 ended 495 910\n"));
    const std::string sheet = std::string(KORVANE_FIXTURES_DIR) + "/replay_taps.sheet.txt";
    // The run goes without --autoplay, so the script is the only source of input.
    const auto run = KorvaneCommand::Run(dir, "play korvDemo001 --sheet " + sheet + " --input " + script);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The demo video is a minute long; a minute and a half of simulated time after the start it stops.
    EXPECT_NE(run.err.find("the play did not end: stopped after 90 s"), std::string::npos) << run.err;
    // Even a play that was stopped prints its result, marked as not finished.
    EXPECT_NE(run.out.find("\"finished\":false"), std::string::npos) << run.out;
}

TEST(CommandLineTest, APlayThatFailsDoesNotClaimToHaveGeneratedTheSheet) {
    test::TempDir dir;
    // No stream can be found for a video that is neither in the library nor resolvable.
    ASSERT_TRUE(engine::DataFile::WriteAtomically((dir.path() / "settings.json").string(),
                                                  R"({"ytDlpPath": "/nonexistent/yt-dlp"})"));
    // Eleven characters have the form of a YouTube id, so the argument is taken for a video to
    // look up. The tool set for the lookup does not exist, so the test does not depend on a
    // network.
    const auto run = KorvaneCommand::Run(dir, "play abcdefghijk --autoplay");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("could not be prepared"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"generatedSheet\":false"), std::string::npos) << run.out;
}

TEST(CommandLineTest, PlayRefusesSheetAndInputFilesThatAreNoRegularFilesOrTooLarge) {
    test::TempDir dir;
    const std::string fixtures = KORVANE_FIXTURES_DIR;
    // A valid sheet padded past what 8,192 records can take.
    const std::string large = (dir.path() / "large.sheet.txt").string();
    // The two records are valid, so size alone can be the reason to refuse: 700 * 1024 = 716,800
    // bytes of padding against a limit of 640 * 1024 = 655,360.
    ASSERT_TRUE(
        engine::DataFile::WriteAtomically(large, "2,1000,0,1,0,0,  1,5000,0,0,0,0," + std::string(700 * 1024, ' ')));
    // /dev/zero never reaches an end, so the kind of file has to be checked before its content is
    // read. The last case pairs it with a good sheet, so that the refusal can only concern the
    // input script.
    const struct {
        std::string arguments;
        const char* error;
    } cases[] = {
        {"--sheet /dev/zero", "is not a regular file"},
        {"--sheet " + large, "at most 640 KB"},
        {"--sheet " + fixtures + "/replay_taps.sheet.txt --input /dev/zero", "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto run = KorvaneCommand::Run(dir, "play korvDemo001 --autoplay " + c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // An empty stdout shows that the refusal came before any play, as a play would have
        // printed its result.
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLineTest, APlayWithoutADisplayAsksForHeadlessAndScreenshotsStillWork) {
    test::TempDir dir;
    // The offscreen driver opens a window that nobody can see, so an ordinary play is turned down
    // with a pointer to --headless.
    const auto play = KorvaneCommand::RunWithOffscreenWindow(dir, "play korvDemo001");
    EXPECT_EQ(play.exitCode, 1) << play.err;
    EXPECT_NE(play.err.find("--headless"), std::string::npos) << play.err;

    const auto picture = dir.path() / "play.png";
    // A screenshot after three frames needs no viewer and ends by itself, so the same offscreen
    // window is good enough for it.
    const auto screenshot = KorvaneCommand::RunWithOffscreenWindow(
        dir, "play korvDemo001 --screenshot " + picture.string() + " --frames 3");
    EXPECT_EQ(screenshot.exitCode, 0) << screenshot.err;
    EXPECT_TRUE(std::filesystem::exists(picture));
}

TEST(CommandLineTest, WindowJobsSayWhatTheyCanShow) {
    test::TempDir dir;
    const auto picture = dir.path() / "title.png";
    const auto title = KorvaneCommand::RunWithOffscreenWindow(dir, "--screenshot " + picture.string() + " --frames 2");
    EXPECT_EQ(title.exitCode, 0) << title.err;
    EXPECT_TRUE(std::filesystem::exists(picture)) << "without --scene the window shows the title";

    const auto unknown = KorvaneCommand::RunWithOffscreenWindow(dir, "--scene NoSuchScene");
    // An unknown scene counts as a wrong argument, hence 2, and the message has to list the names
    // that would work.
    EXPECT_EQ(unknown.exitCode, 2) << unknown.err;
    EXPECT_NE(unknown.err.find("UIGallery"), std::string::npos) << "the scenes that exist: " << unknown.err;
}

TEST(CommandLineTest, LevelsGoByTheirShownNamesOrTheNamesOfTheResult) {
    const std::string sheet = std::string(KORVANE_FIXTURES_DIR) + "/replay_taps.sheet.txt";
    // Easy is also called funny and Normal plain. Upper and lower case make no difference, and a
    // number counts from zero in the order easy, normal, hard, crazy, so 3 is Crazy.
    const std::pair<const char*, const char*> cases[] = {{"funny", "\"level\":\"Easy\""},
                                                         {"Easy", "\"level\":\"Easy\""},
                                                         {"plain", "\"level\":\"Normal\""},
                                                         {"normal", "\"level\":\"Normal\""},
                                                         {"3", "\"level\":\"Crazy\""}};
    for (const auto& [given, reported] : cases) {
        SCOPED_TRACE(given);
        test::TempDir dir;
        const auto run =
            KorvaneCommand::Run(dir, std::string("play korvDemo001 --autoplay --sheet ") + sheet + " --level " + given);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(reported), std::string::npos) << run.out;
    }
    test::TempDir dir;
    const auto unknown = KorvaneCommand::Run(dir, "play korvDemo001 --level medium");
    EXPECT_EQ(unknown.exitCode, 2);
    for (const char* name : {"funny", "plain", "easy", "normal", "hard", "crazy"})
        EXPECT_NE(unknown.err.find(name), std::string::npos) << name << ": " << unknown.err;
    // Help that was asked for belongs on stdout, while the list for a wrong level goes to stderr
    // with the error.
    const auto help = KorvaneCommand::Run(dir, "play --help");
    for (const char* name : {"funny", "plain", "easy", "normal"})
        EXPECT_NE(help.out.find(name), std::string::npos) << name << ": " << help.out;
}

}  // namespace
}  // namespace korvane
