// The app's identity texts as each device language reads them, with the build's addresses, and the
// version number read from the build's version text.
#include "game/services/AppInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/DebugCapture.h"
#include "game/persistence/EJSaveData.h"
#include "tests/support/ScopedBuildSetting.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using engine::Application;

// The application started on a fresh data folder, with the user's settings (settings.json in the
// same folder) when given, in the given language.
class AppInfoTest : public ::testing::Test {
protected:
    // Can be called again within a test to act as a restart: the store is reset in memory, but the
    // folder and its files stay. The settings file has to be written before Initialize so that the
    // new start reads it, and without `userSettings` an earlier file is left as it is.
    void Start(const std::string& language, const std::string& userSettings = "") {
        if (!userSettings.empty()) std::ofstream(dir.str() + "/settings.json") << userSettings;
        EJSaveData::ResetForTests();
        engine::AppOptions options;
        options.dataDir = dir.str();
        options.headless = true;
        options.language = language;
        Application::Initialize(options);
    }
    void TearDown() override { EJSaveData::ResetForTests(); }

    // Belongs to the fixture and not to Start, so a value saved by one start can be read by the
    // next.
    test::TempDir dir;
};

// The store links come from the build's settings, so these texts hold only while iosStoreUrl and
// androidStoreUrl have these values.
const std::string kGrowthEn =
    "#Korvane YouTube Rhythm Game Maker\nhttps://example.com/korvane/ios\nhttps://example.com/korvane/android";
const std::string kGrowthJa =
    "#Korvane ユーチューブリズムゲームメーカー\nhttps://example.com/korvane/ios\nhttps://example.com/korvane/android";

TEST_F(AppInfoTest, TheTextsReadAsTheDeviceLanguageAsks) {
    struct Row {
        const char* name;
        // A function and not a finished string, because the text must be read anew after each
        // Start has changed the language.
        std::function<std::string()> text;
        std::string english;
        std::string japanese;
    };
    const Row rows[] = {
        {"growth", AppInfo::GetGrowthAppLinkText, kGrowthEn, kGrowthJa},
        {"share beat", [] { return AppInfo::GetShareBeatText("B12", "Sunrise by Kai\nNight drive\n"); },
         "I made my Beat!\nSunrise by Kai\nNight drive\n\n" + kGrowthEn,
         "マイビート作ってみた！\nSunrise by Kai\nNight drive\n\n" + kGrowthJa},
        {"web page", AppInfo::GetWebUrl, "https://example.com/korvane/en/", "https://example.com/korvane/ja/"},
        {"info page", AppInfo::GetInfoPageUrl, "https://example.com/korvane/info", "https://example.com/korvane/info"},
        {"privacy page", AppInfo::GetPrivacyPageUrl, "https://example.com/korvane/privacy",
         "https://example.com/korvane/privacy"},
        {"store page", AppInfo::GetStorePageUrl, "https://example.com/korvane/store",
         "https://example.com/korvane/store"},
    };
    // French stands for every language without texts of its own here and is expected to read as
    // English.
    for (const char* language : {"en_US.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8"}) {
        Start(language);
        // `rfind` with position 0 can match only at the start, which makes this a prefix test.
        const bool japanese = std::string(language).rfind("ja", 0) == 0;
        for (const Row& row : rows)
            EXPECT_EQ(row.text(), japanese ? row.japanese : row.english) << row.name << " in " << language;
    }
    EXPECT_STREQ(AppInfo::HashTag, "#Korvane");
}

TEST_F(AppInfoTest, AStoreLineWhoseSettingIsEmptyIsLeftOut) {
    Start("en_US.UTF-8");
    {
        // The override lasts until the end of the block. The second one below is added while this
        // one still holds, so the share text there has lost both store lines.
        test::ScopedBuildSetting noIos("iosStoreUrl", "");
        EXPECT_EQ(AppInfo::GetGrowthAppLinkText(),
                  "#Korvane YouTube Rhythm Game Maker\nhttps://example.com/korvane/android");
        test::ScopedBuildSetting noAndroid("androidStoreUrl", "");
        // One line break is added after the song text: "t" is followed directly by the hashtag
        // line, while the text in the table above, which ends in its own line break, gets a blank
        // line.
        EXPECT_EQ(AppInfo::GetShareBeatText("B1", "t"), "I made my Beat!\nt\n#Korvane YouTube Rhythm Game Maker");
    }
    // Both settings are back once the block has ended.
    EXPECT_EQ(AppInfo::GetGrowthAppLinkText(), kGrowthEn);
}

TEST_F(AppInfoTest, TheVersionTextReadsAsItsLeadingDecimalNumber) {
    // `number` is empty where the text doesn't begin with a digit; a sign or a bare point in front
    // is enough for that. Otherwise reading stops at the first character that can't continue the
    // number, so "0.1.0" gives 0.1 and "1.5-beta" gives 1.5.
    struct Case {
        const char* text;
        std::optional<float> number;
    };
    const Case cases[] = {
        {"0.1", 0.1f},          {"1.5", 1.5f},          {"2", 2.0f},          {"10.25", 10.25f},
        {"0.1.0", 0.1f},        {"1.10", 1.1f},         {"3.", 3.0f},         {"1.5-beta", 1.5f},
        {"", std::nullopt},     {"v1.5", std::nullopt}, {".5", std::nullopt}, {"-1", std::nullopt},
        {"beta", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(AppInfo::ParseVersion(c.text), c.number) << '"' << c.text << '"';
}

// The credit line is expected to show the parsed number and not the setting's text, so "0.1.0"
// ends in v0.1 and "1.50" in v1.5.
TEST_F(AppInfoTest, TheBuildsVersionGivesTheNumberAndTheCreditLineEnd) {
    struct Case {
        const char* version;
        float number;
        const char* credit;
    };
    const Case cases[] = {
        {"0.1", 0.1f, "  v0.1"}, {"0.1.0", 0.1f, "  v0.1"}, {"1.50", 1.5f, "  v1.5"}, {"2", 2.0f, "  v2"}};
    for (const Case& c : cases) {
        // The version goes into the JSON unescaped, as in {"version":"1.50"}, so a case must not
        // contain quotes or backslashes.
        Start("en_US.UTF-8", std::string(R"({"version":")") + c.version + "\"}");
        EXPECT_EQ(AppInfo::Version(), c.number) << c.version;
        EXPECT_EQ(AppInfo::CreditVersionSuffix(), c.credit) << c.version;
    }
}

TEST_F(AppInfoTest, AVersionTextWithoutANumberIsLoggedAndReadsAsZero) {
    Start("en_US.UTF-8", R"({"version":"beta"})");
    // The capture has to exist before Version is called, since that call writes the message.
    engine::DebugCapture log;
    EXPECT_EQ(AppInfo::Version(), 0.0f);
    EXPECT_TRUE(log.Contains("\"beta\" is no decimal number"));
}

TEST_F(AppInfoTest, TheFirstStartsVersionIsRecordedOnceAndSaved) {
    Start("en_US.UTF-8", R"({"version":"0.1"})");
    ASSERT_TRUE(AppInfo::RecordFirstVersion());
    // This start resets the store in memory, so the 0.1 checked next can only have come from the
    // file.
    Start("en_US.UTF-8", R"({"version":"0.2"})");  // a later release on the same install
    EXPECT_EQ(EJSaveData::GetFloat("ver"), 0.1f);  // read back from the file
    // Recording again still returns true, though the build now says 0.2 and the stored 0.1 is
    // kept.
    ASSERT_TRUE(AppInfo::RecordFirstVersion());
    EXPECT_EQ(EJSaveData::GetFloat("ver"), 0.1f);
}

TEST_F(AppInfoTest, OpenStoreURLOpensTheStorePageAndQuitsWhenAsked) {
    Start("en_US.UTF-8");
    // The call that must not quit comes first, because after a quit the flag could no longer show
    // it.
    AppInfo::OpenStoreURL(false);
    EXPECT_FALSE(Application::quitCalled());
    AppInfo::OpenStoreURL(true);
    // Both calls open the page, so the address is listed twice; quitting comes on top of opening
    // and doesn't replace it.
    EXPECT_EQ(Application::openedUrls(),
              (std::vector<std::string>{"https://example.com/korvane/store", "https://example.com/korvane/store"}));
    EXPECT_TRUE(Application::quitCalled());

    test::ScopedBuildSetting noStore("storePageUrl", "");
    engine::DebugCapture log;
    AppInfo::OpenStoreURL(false);
    // With no address the call only logs: the count stays at the two pages opened above.
    EXPECT_EQ(Application::openedUrls().size(), 2u);
    EXPECT_TRUE(log.Contains("storePageUrl setting is empty"));
}

}  // namespace
}  // namespace korvane
