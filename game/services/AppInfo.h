#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The app's identity texts: its version number, the share texts with the store addresses, the
// maker's pages and the store page. Every address is a setting of the build (assets/build-settings.json).
class AppInfo {
public:
    static constexpr const char* HashTag = "#Korvane";

    // The build's version text read as a number (see ParseVersion); 0, with an error log line,
    // when the text does not start with one. The version check compares these numbers.
    static float Version();
    // The version number in the general number format: the shortest text that reads back as the
    // same float ("0.1", "1.5", "2").
    static std::string VersionText();
    // "  v" and VersionText(), the end of the title screen's credit line.
    static std::string CreditVersionSuffix();
    // Stores the version number as "ver" when none is stored yet (so "ver" keeps the version of the
    // install's first start) and saves the store; false when the store could not be saved.
    [[nodiscard]] static bool RecordFirstVersion();

    // The leading plain decimal number of a version text ("1.5" is 1.5; of "0.1.0" the "0.1" is
    // read and the rest left out, so releases that differ only there have the same number). None
    // when the text does not start with a digit.
    static std::optional<float> ParseVersion(std::string_view text);

    // The tag line in the device's language and the store address lines (a line whose setting is
    // empty is left out).
    static std::string GetGrowthAppLinkText();
    // The upload dialog's share text: the head line, the beat's title and video title, and the
    // growth line. The beat id is not part of the text.
    static std::string GetShareBeatText(const std::string& beatId, const std::string& beatTitleVideoTitle);
    // The maker's product page, its Japanese version on a Japanese device.
    static std::string GetWebUrl();
    static std::string GetInfoPageUrl();
    static std::string GetPrivacyPageUrl();
    // The app's store page, as the desktop opens it: in the system browser.
    static std::string GetStorePageUrl();
    // Opens the store page (nothing, with a warning, when the setting is empty), then quits when asked.
    static void OpenStoreURL(bool quit);
};

}  // namespace korvane
