#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/app/Prefs.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/ChildProcess.h"
#include "engine/core/Runtime.h"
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
    Prefs::Open(dir.str() + "/prefs.json");
    EXPECT_EQ(Prefs::GetString("id"), "abc");
    EXPECT_EQ(Prefs::GetInt("count"), 3);
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);

    std::ofstream(dir.path() / "prefs.json") << "{ not json";
    Prefs::Open(dir.str() + "/prefs.json");
    EXPECT_FALSE(Prefs::HasKey("id"));
    // The unreadable file is kept aside, not overwritten by the next save.
    ASSERT_TRUE(Prefs::Save());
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
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << seen.string()
                                    << "\nenv >> " << seen.string() << "\nsleep 30 &\necho $! > " << seen.string() << ".browser\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    setenv("DISPLAY", ":97", 1);
    setenv("KORVANE_NOT_FOR_THE_OPENER", "1", 1);
    AppOptions options = Options(dir);
    options.headless = false;
    Application::Initialize(options);
    const std::string url = "https://example.invalid/watch?v=a&list=$(touch x) ;|";
    pid_t browser = -1;
    {
        Runtime runtime(std::make_unique<HeadlessBackend>());
        Application::OpenURL(url);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((ChildProcess::liveCount() > 0 || !std::filesystem::exists(seen.string() + ".browser")) &&
               std::chrono::steady_clock::now() < end) {
            runtime.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(ChildProcess::liveCount(), 0) << "the opener was reaped";
        std::ifstream(seen.string() + ".browser") >> browser;
    }
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("KORVANE_NOT_FOR_THE_OPENER");
    std::stringstream text;
    text << std::ifstream(seen).rdbuf();
    EXPECT_EQ(text.str().rfind("1\n" + url + "\n", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("\nDISPLAY=:97\n"), std::string::npos);
    EXPECT_EQ(text.str().find("KORVANE_NOT_FOR_THE_OPENER"), std::string::npos);
    ASSERT_GT(browser, 0);
    EXPECT_EQ(kill(browser, 0), 0) << "the browser went with the game";
    kill(browser, SIGKILL);
}

}  // namespace
