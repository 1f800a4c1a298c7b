// The real executable on data and config folders that a hostile or unlucky user has damaged: a run
// that cannot keep what it saves refuses to start with the cause on stderr and exit code 1, writes
// nothing, and the next healthy run still finds everything saved before. The console is set as a
// release build's (KORVANE_CONSOLE_LOG=none): what the player must know reaches stderr anyway.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/DataFile.h"
#include "game/persistence/EJSaveData.h"
#include "tests/support/KorvaneCommand.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::KorvaneCommand;

const std::string ReleaseConsole = "KORVANE_CONSOLE_LOG=none";

// A play that counts (played by a script, not automatically) of a short sheet.
std::string PlayArguments() {
    const std::string fixtures = KORVANE_FIXTURES_DIR;
    return "play korvDemo001 --sheet " + fixtures + "/replay_taps.sheet.txt --input " + fixtures +
           "/replay_taps.input.txt";
}

// The plays count of the video's record in a headless play's result, or -1 without one.
int PlaysOf(const KorvaneCommand::Result& run) {
    const auto json = nlohmann::json::parse(run.out, nullptr, false);
    if (json.is_discarded() || !json.contains("record")) return -1;
    return json["record"].value("plays", -1);
}

std::vector<std::string> NamesContaining(const fs::path& folder, const std::string& part) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos) names.push_back(entry.path().string());
    return names;
}

KorvaneCommand::Result Play(const test::TempDir& scratch, const fs::path& dataDir) {
    return KorvaneCommand::RunAsIs(scratch, ReleaseConsole,
                                   "--headless --data-dir " + dataDir.string() + " " + PlayArguments());
}

TEST(DataFaultsTest, ARunThatCouldNotKeepWhatItSavesRefusesToStartAndLosesNothing) {
    const struct {
        const char* name;
        const char* blocked;   // made a folder (with something in it) for the run
        std::string settings;  // written to settings.json for the run when not empty
        const char* cause;
    } cases[] = {
        {"a folder in place of the preferences", "prefs.json", "", "prefs.json: it is a folder"},
        {"a folder in place of the settings", "settings.json", "", "settings.json: it is a folder"},
        {"a folder in place of the lock file", "Korvane.Korvane.data.json.lock", "", "data.json.lock: Is a directory"},
        {"a company name that leaves the folder", "", R"({"companyName": "../../escape"})", "the setting companyName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir root;
        const fs::path data = root.path() / "a" / "b";
        fs::create_directories(data);
        const auto first = Play(root, data);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        ASSERT_EQ(PlaysOf(first), 1);
        const std::string store = engine::DataFile::ReadAll((data / "Korvane.Korvane.data.json").string()).value_or("");
        const std::string prefs = engine::DataFile::ReadAll((data / "prefs.json").string()).value_or("");
        ASSERT_FALSE(store.empty());

        const fs::path blocked = c.blocked[0] ? data / c.blocked : fs::path();
        if (!blocked.empty()) {
            if (fs::exists(blocked)) fs::rename(blocked, root.path() / "moved");
            fs::create_directories(blocked / "inside");
        }
        if (!c.settings.empty()) std::ofstream(data / "settings.json") << c.settings;
        const auto refused = Play(root, data);
        EXPECT_EQ(refused.exitCode, 1) << refused.err;
        EXPECT_NE(refused.err.find(c.cause), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "") << "no play";
        EXPECT_TRUE(NamesContaining(root.path(), "escape").empty());
        EXPECT_TRUE(NamesContaining(root.path(), ".unreadable-").empty());

        // Undone, the next run finds what the first one saved.
        if (!blocked.empty()) {
            fs::remove_all(blocked);
            if (fs::exists(root.path() / "moved")) fs::rename(root.path() / "moved", blocked);
        }
        fs::remove(data / "settings.json");
        EXPECT_EQ(engine::DataFile::ReadAll((data / "prefs.json").string()).value_or(""), prefs);
        EXPECT_EQ(engine::DataFile::ReadAll((data / "Korvane.Korvane.data.json").string()).value_or(""), store);
        const auto next = Play(root, data);
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(PlaysOf(next), 2) << next.err;
    }
}

TEST(DataFaultsTest, AnInstallIdThatCannotBeStoredFailsTheRunAndSavesNoStoreUnderIt) {
    test::TempDir root;
    const fs::path config = root.path() / "config", data = root.path() / "data";
    const std::string environment =
        ReleaseConsole + " XDG_CONFIG_HOME=" + config.string() + " XDG_DATA_HOME=" + data.string();
    // The config folder cannot take the preferences (a file where its folder should be), the data folder is healthy.
    fs::create_directories(config / "Korvane");
    std::ofstream(config / "Korvane" / "Korvane") << "not a folder";
    const auto refused = KorvaneCommand::RunAsIs(root, environment, "--headless " + PlayArguments());
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_NE(refused.err.find("the new install id cannot be stored"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("prefs.json"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(data / "Korvane" / "Korvane" / "Korvane.Korvane.data.json"));

    fs::remove(config / "Korvane" / "Korvane");
    for (int plays = 1; plays <= 2; ++plays) {
        const auto run = KorvaneCommand::RunAsIs(root, environment, "--headless " + PlayArguments());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(PlaysOf(run), plays) << run.err;
    }
    EXPECT_TRUE(NamesContaining(root.path(), ".unreadable-").empty());
}

// A file size limit (ulimit -f) in force while the runs below start; the old limit again afterwards.
// Unlike test::FileSizeLimit it leaves SIGXFSZ as it is, so that a run started meanwhile gets the
// signal's default action, as it would from a shell, unless it ignores the signal itself.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

TEST(DataFaultsTest, AFileSizeLimitFailsTheSaveWithItsCauseInsteadOfKillingTheRun) {
    test::TempDir root;
    const fs::path data = root.path() / "data";
    ASSERT_EQ(PlaysOf(Play(root, data)), 1);
    KorvaneCommand::Result limited;
    {
        // The generated sheet of the second demo is larger than the limit; the save store is not.
        ScopedFileSizeLimit limit(2048);
        limited = KorvaneCommand::RunAsIs(root, ReleaseConsole,
                                          "--headless --data-dir " + data.string() + " play korvDemo002 --autoplay");
    }
    EXPECT_EQ(limited.exitCode, 1) << "153 is a run killed by SIGXFSZ; " << limited.err;
    EXPECT_NE(limited.err.find("File too large"), std::string::npos) << limited.err;
    EXPECT_TRUE(NamesContaining(data, ".tmp-").empty());
    const auto next = Play(root, data);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(PlaysOf(next), 2) << next.err;
}

TEST(DataFaultsTest, WarningsReachStderrAndTheLogFileInEveryBuild) {
    test::TempDir root;
    const fs::path data = root.path() / "data";
    fs::create_directories(data);
    ASSERT_TRUE(engine::DataFile::WriteAtomically((data / "Korvane.Korvane.data.json").string(), "not a save file"));
    const auto run = Play(root, data);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << run.err;
    const std::string log = engine::DataFile::ReadAll((data / "korvane.log").string()).value_or("");
    EXPECT_NE(log.find("warning: " + (data / "Korvane.Korvane.data.json").string() + " cannot be read"),
              std::string::npos)
        << log;
}

TEST(DataFaultsTest, ASecondWindowOnTheDataFolderSaysOnStderrThatItWaits) {
    test::TempDir dir;
    // This process is a run that is using the folder.
    EJSaveData::ResetForTests();
    engine::AppOptions options;
    options.dataDir = dir.str();
    options.headless = true;
    engine::Application::Initialize(options);
    ASSERT_TRUE(EJSaveData::OpenAndLock());

    const std::string shot = (dir.path() / "shot.png").string();
    auto window = std::async(std::launch::async, [&] {
        return KorvaneCommand::RunAsIs(
            dir, ReleaseConsole + " SDL_VIDEODRIVER=offscreen",
            "--data-dir " + dir.str() + " --scene UIGallery --screenshot " + shot + " --frames 2");
    });
    bool told = false;
    for (int i = 0; i < 200 && !told; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        told = engine::DataFile::ReadAll(KorvaneCommand::errPath(dir))
                   .value_or("")
                   .find("another run is using the data folder") != std::string::npos;
    }
    EXPECT_TRUE(told) << "nothing on stderr while it waits";
    EXPECT_FALSE(fs::exists(shot)) << "the window ran before the first run ended";
    EJSaveData::ResetForTests();  // the first run ends
    const auto run = window.get();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(shot));
}

}  // namespace
}  // namespace korvane
