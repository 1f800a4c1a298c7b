#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/app/Prefs.h"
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
    ASSERT_TRUE(Prefs::Open(dir.str() + "/prefs.json"));
    EXPECT_EQ(Prefs::GetString("id"), "abc");
    EXPECT_EQ(Prefs::GetInt("count"), 3);
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);

    std::ofstream(dir.path() / "prefs.json") << "{ not json";
    ASSERT_TRUE(Prefs::Open(dir.str() + "/prefs.json"));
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

}  // namespace
