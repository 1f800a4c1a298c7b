// The command-line jobs given videos that are not what they seem: a file that no decoder can play is
// refused with a clear message before anything is added to the data folder, a video cut short
// still lets its headless play end, and a file played gets a record as a dropped one does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/VideoLibrary.h"
#include "tests/support/KorvaneCommand.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::KorvaneCommand;

// Files in the data folder other than the captured output of the run itself.
std::vector<std::string> DataFiles(const test::TempDir& dir) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("korvane-std", 0) != 0 && name != "notes.mp4" &&
            name != "prefs.json" && name.find(".lock") == std::string::npos)
            files.push_back(fs::relative(entry.path(), dir.path()).string());
    }
    return files;
}

TEST(MediaCommandLineTest, AFileThatIsNotAVideoIsRefusedAndNothingIsStored) {
    const struct {
        const char* name;
        const char* command;
    } cases[] = {{"play", "play %s --autoplay"}, {"generate", "generate %s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path notes = dir.path() / "notes.mp4";
        std::ofstream(notes) << "these are my notes, not a video";
        char arguments[512];
        std::snprintf(arguments, sizeof arguments, c.command, notes.c_str());
        const auto run = KorvaneCommand::Run(dir, arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(std::string("korvane ") + c.name + ": " + VideoLibrary::notAVideoFile),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(DataFiles(dir), std::vector<std::string>{}) << "no library copy, record, history or sheet file";
    }
}

// A video cut short ends early: the play ends with it (its generated sheet never reaches its
// Terminate) instead of running into the headless time limit ("the play did not end").
TEST(MediaCommandLineTest, AHeadlessPlayOfAVideoCutShortEnds) {
    test::TempDir dir;
    const fs::path whole = dir.path() / "whole.mp4";
    const std::string make =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=320x180:rate=30:duration=20 "
        "-f lavfi -i sine=frequency=440:duration=20 -c:v libx264 -preset ultrafast -c:a aac "
        "-movflags +faststart " +
        whole.string();
    ASSERT_EQ(std::system(make.c_str()), 0);
    const fs::path cut = dir.path() / "cut.mp4";
    fs::copy_file(whole, cut);
    fs::resize_file(cut, 100000);  // the index says 20 s; about 0.8 s of pictures and sound remain
    const auto run = KorvaneCommand::Run(dir, "play " + cut.string() + " --autoplay");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("did not end"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"video\""), std::string::npos) << "the result is printed";
}

// A local file played from the command line is listed on the hub's Local tab as a dropped one is:
// by its file's name and the decoder's length, not by its id at 0:00.
TEST(MediaCommandLineTest, APlayedFileGetsARecordWithItsNameAndLength) {
    test::TempDir dir;
    const fs::path clip = dir.path() / "my clip.mp4";
    const std::string make =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=160x90:rate=30:duration=6 "
        "-f lavfi -i sine=frequency=440:duration=6 -c:v libx264 -preset ultrafast -c:a aac '" +
        clip.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const auto run = KorvaneCommand::Run(dir, "play '" + clip.string() + "' --autoplay");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string vid = nlohmann::json::parse(run.out).at("video").get<std::string>();

    EJSaveData::ResetForTests();
    engine::AppOptions options;
    options.dataDir = dir.str();
    options.headless = true;
    engine::Application::Initialize(options);
    const VideoNotesData record = VideoNotesData::LoadOrNew(vid);
    EXPECT_EQ(record.title, "my clip");
    EXPECT_NEAR(record.sec, 6.0f, 0.1f);
    EJSaveData::ResetForTests();
}

}  // namespace
}  // namespace korvane
