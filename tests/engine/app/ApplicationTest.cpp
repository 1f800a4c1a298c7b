/*
 * Checks how the application starts from a data folder and how it treats the files there: settings
 * that override the build's, and preferences that must survive both damage and read failures. Each
 * test makes its own temporary folder, puts files in it if the case needs them, and only then
 * calls Initialize, which reads them. Application and Prefs are reached through static calls, so
 * their state is shared by the whole process and a later Initialize takes over from an earlier
 * one. The last test leaves headless mode to run a real child process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/app/Prefs.h"
#include "engine/app/StartupError.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/ChildProcess.h"
#include "engine/core/DataFile.h"
#include "engine/core/Runtime.h"
#include "tests/support/DescriptorLimit.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/TempDir.h"

using namespace engine;
using korvane::test::TempDir;

namespace {

AppOptions Options(const TempDir& dir, const std::string& language = "") {
    AppOptions options;
    options.dataDir = dir.str();
    options.headless = true;
    options.language = language;
    return options;
}

TEST(ApplicationTest, IdentityComesFromBuildSettingsAndTheUserOverride) {
    TempDir dir;
    // Has to exist before Initialize runs. The version is taken over as written, and "offline"
    // shows up as NotReachable below.
    std::ofstream(dir.path() / "settings.json") << R"({"version": "9.5", "offline": true})";
    Application::Initialize(Options(dir));
    EXPECT_EQ(Application::companyName(), BuildSettings::GetString("companyName"));
    EXPECT_FALSE(Application::productName().empty());
    EXPECT_EQ(Application::version(), "9.5");
    EXPECT_EQ(Application::persistentDataPath(), dir.str());
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

TEST(ApplicationTest, LanguageFollowsTheLocale) {
    TempDir dir;
    // The plain "C" locale counts as English, while a language without its own value, such as
    // German here, becomes Other.
    const std::pair<const char*, SystemLanguage> cases[] = {{"ja_JP.UTF-8", SystemLanguage::Japanese},
                                                            {"en_GB.UTF-8", SystemLanguage::English},
                                                            {"C", SystemLanguage::English},
                                                            {"de_DE.UTF-8", SystemLanguage::Other}};
    for (const auto& [locale, language] : cases) {
        Application::Initialize(Options(dir, locale));
        EXPECT_EQ(Application::systemLanguage(), language) << locale;
    }
}

TEST(ApplicationTest, PrefsSurviveAReopenAndAnUnreadableFileIsKeptAsideAndStartsEmpty) {
    TempDir dir;
    Application::Initialize(Options(dir));
    Prefs::SetString("id", "abc");
    Prefs::SetInt("count", 3);
    ASSERT_TRUE(Prefs::Save());
    // Reopening reads the values back from the disk, so the checks below do not merely see what
    // the setters left in memory.
    ASSERT_TRUE(Prefs::Open(dir.str() + "/prefs.json"));
    EXPECT_EQ(Prefs::GetString("id"), "abc");
    EXPECT_EQ(Prefs::GetInt("count"), 3);
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);

    // Opening the stream truncates the saved file, so only this broken JSON remains. Open still
    // succeeds on it, because the content could be read and only the parsing failed; the next test
    // covers files that cannot be read at all.
    std::ofstream(dir.path() / "prefs.json") << "{ not json";
    ASSERT_TRUE(Prefs::Open(dir.str() + "/prefs.json"));
    EXPECT_FALSE(Prefs::HasKey("id"));
    // The unreadable file is kept aside, not overwritten by the next save.
    ASSERT_TRUE(Prefs::Save());
    // Exactly one copy is expected, with the broken text unchanged. Its name ends in a part that
    // varies, so it is found by prefix.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().starts_with("prefs.json.unreadable-")) {
            ++kept;
            std::ifstream in(entry.path());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{ not json");
        }
    }
    EXPECT_EQ(kept, 1);
}

// The message of the StartupError that Initialize throws, or "" when it starts.
std::string StartupFailure(const TempDir& dir) {
    // Only StartupError is turned into text; an exception of another type escapes and fails the
    // calling test.
    try {
        Application::Initialize(Options(dir));
        return "";
    } catch (const StartupError& e) {
        return e.what();
    }
}

TEST(ApplicationTest, AFileOfTheConfigFolderThatIsThereButCannotBeReadStopsTheStartAndIsLeftAlone) {
    // The folders get a child so that they are not empty, which keeps a plain rename or remove
    // from replacing them. A FIFO has no writer here, so an ordinary blocking open for reading
    // would hang; the start has to refuse it by its file type instead.
    const struct {
        const char* file;
        const char* what;
        void (*block)(const std::filesystem::path&);
        const char* cause;
    } cases[] = {
        {"prefs.json", "a folder", [](const auto& p) { std::filesystem::create_directories(p / "inside"); },
         "it is a folder"},
        {"prefs.json", "a FIFO", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"settings.json", "a folder", [](const auto& p) { std::filesystem::create_directories(p / "inside"); },
         "it is a folder"},
        {"settings.json", "a FIFO", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " is " + c.what);
        TempDir dir;
        const std::filesystem::path path = dir.path() / c.file;
        c.block(path);
        const std::string failure = StartupFailure(dir);
        // The message must name the full path as well as the cause, so that a user can find the
        // file.
        EXPECT_NE(failure.find(path.string()), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.cause), std::string::npos) << failure;
        // Nothing replaced it, nothing was kept aside in its place, no preferences were made.
        if (std::string(c.file) == "prefs.json") {
            // After the failed open, Save must refuse too, or it would put an empty set of
            // preferences over the user's own.
            EXPECT_FALSE(Prefs::Save());
        }
        EXPECT_FALSE(std::filesystem::is_regular_file(path));
        // For the settings.json cases this shows that the start stopped before it created any
        // preferences.
        EXPECT_FALSE(std::filesystem::is_regular_file(dir.path() / "prefs.json"));
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".unreadable-"), std::string::npos);
    }
}

TEST(ApplicationTest, PreferencesOpenedWithoutAFreeDescriptorAreNotReplaced) {
    TempDir dir;
    const std::string file = dir.str() + "/prefs.json";
    const std::string content = "{\"id\":\"0123456789abcdef0123456789abcdef\"}";
    ASSERT_TRUE(DataFile::WriteAtomically(file, content));
    Application::Initialize(Options(dir));
    // Runs in a forked child, so the descriptor limit and the changed Prefs state stay out of this
    // process. The exit code tells which check failed: 1 the open succeeded, 2 the error text is
    // wrong, 3 a key was loaded, 4 the save went through.
    const int result = korvane::test::RunInForkedChild([&] {
        bool opened = true;
        {
            // The inner scope ends the limit before Save is tried, so a refusal there comes from
            // the failed open and not from a lack of descriptors.
            korvane::test::DescriptorLimit outOfDescriptors;
            opened = Prefs::Open(file);
        }
        if (opened) return 1;
        if (Prefs::error().find("Too many open files") == std::string::npos) return 2;
        if (Prefs::HasKey("id")) return 3;
        Prefs::SetString("id", "ffffffffffffffffffffffffffffffff");
        return Prefs::Save() ? 4 : 0;  // with descriptors to spare again, it still must not write
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(DataFile::ReadAll(file), content);
}

TEST(ApplicationTest, NameSettingsMustBeOneFolderName) {
    const struct {
        const char* setting;
        const char* value;
    } bad[] = {
        {"companyName", "../../escape"}, {"companyName", ".."},   {"companyName", "."},          {"companyName", ""},
        {"productName", "a/b"},          {"productName", "a\\b"}, {"productName", "line\nbreak"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(std::string(c.setting) + "=" + c.value);
        TempDir dir;
        // A list of pairs that start with a string becomes a JSON object, here {"companyName":
        // ".."} for example. Going through dump also escapes the backslash and the line break, so
        // the file stays valid JSON and the value itself is what gets refused.
        nlohmann::json settings = {{c.setting, c.value}};
        std::ofstream(dir.path() / "settings.json") << settings.dump();
        const std::string failure = StartupFailure(dir);
        EXPECT_NE(failure.find(std::string("the setting ") + c.setting), std::string::npos) << failure;
        EXPECT_NE(failure.find("settings.json"), std::string::npos) << failure;
    }
    TempDir dir;
    // Spaces are allowed, and so are two dots inside a longer name; ".." is refused only when it
    // is the whole name.
    std::ofstream(dir.path() / "settings.json") << R"({"companyName": "Some Maker", "productName": "Korvane..Test"})";
    EXPECT_EQ(StartupFailure(dir), "");
    EXPECT_EQ(Application::companyName(), "Some Maker");
}

TEST(ApplicationTest, HeadlessOpenUrlAndQuitAreRecorded) {
    TempDir dir;
    Application::Initialize(Options(dir));
    Application::OpenURL("https://example.invalid/store");
    Application::Quit();
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://example.invalid/store"}));
    EXPECT_TRUE(Application::quitCalled());
}

// With a window the address goes to xdg-open (here a stand-in first in PATH) as one argument, with
// what it needs of the desktop session; the frame loop reaps it, and the browser it starts stays
// when the game ends.
TEST(ApplicationTest, OpenUrlRunsTheSystemOpenerAndLeavesItsBrowserRunning) {
    TempDir dir;
    const std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path seen = dir.path() / "seen";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << seen.string() << "\nenv >> "
                                    << seen.string() << "\nsleep 30 &\necho $! > " << seen.string() << ".browser\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    setenv("DISPLAY", ":97", 1);
    // A marker that must not reach the opener, while DISPLAY must: the child gets a chosen
    // environment, not a full copy of this one.
    setenv("KORVANE_NOT_FOR_THE_OPENER", "1", 1);
    AppOptions options = Options(dir);
    options.headless = false;
    Application::Initialize(options);
    // Full of characters that a shell would act on. If the address passed through a shell on its
    // way, it would be split or changed, and the comparison below would fail.
    const std::string url = "https://example.invalid/watch?v=a&list=$(touch x) ;|";
    pid_t browser = -1;
    {
        // The runtime lives only in this block, so the browser is checked after the runtime is
        // gone.
        Runtime runtime(std::make_unique<HeadlessBackend>());
        Application::OpenURL(url);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for both the reaping and the file, for at most ten seconds. Frames must keep
        // running, since they do the reaping.
        while ((ChildProcess::liveCount() > 0 || !std::filesystem::exists(seen.string() + ".browser")) &&
               std::chrono::steady_clock::now() < end) {
            runtime.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(ChildProcess::liveCount(), 0) << "the opener was reaped";
        std::ifstream(seen.string() + ".browser") >> browser;
    }
    // Restored before the checks, because a failed ASSERT returns at once and would leave the
    // changed PATH to later tests.
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("KORVANE_NOT_FOR_THE_OPENER");
    std::stringstream text;
    text << std::ifstream(seen).rdbuf();
    // rfind from position 0 tests for a prefix: one argument, then the address unchanged.
    EXPECT_EQ(text.str().rfind("1\n" + url + "\n", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("\nDISPLAY=:97\n"), std::string::npos);
    EXPECT_EQ(text.str().find("KORVANE_NOT_FOR_THE_OPENER"), std::string::npos);
    // Must stop the test here: kill with 0 or -1 would signal a whole group of processes instead
    // of one.
    ASSERT_GT(browser, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. The real signal after it
    // ends the sleep early.
    EXPECT_EQ(kill(browser, 0), 0) << "the browser went with the game";
    kill(browser, SIGKILL);
}

}  // namespace
