/*
 * Turns build settings into the version number, share texts and page addresses that the app shows
 * or opens. Version parses the application's version text, and both the version texts and the
 * stored first version are derived from that float. The share text ends with the growth text,
 * which adds a line for each store address that is set.
 */
#include "game/services/AppInfo.h"

#include <charconv>
#include <cstddef>

#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/core/NumberText.h"
#include "game/persistence/EJSaveData.h"
#include "game/services/Util.h"

namespace korvane {

using engine::Application;
using engine::BuildSettings;

namespace {

std::string Setting(std::string_view key) { return BuildSettings::GetString(key); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first version number stored in the save store (a float, as the version check reads it).
constexpr std::string_view kFirstVersionKey = "ver";

}  // namespace

std::optional<float> AppInfo::ParseVersion(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end == 0) return std::nullopt;
    // The point counts only with a digit behind it: "2." and "2.x" both give 2, while "1.5b" gives
    // 1.5.
    if (end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1])) {
        ++end;
        while (end < text.size() && IsDigit(text[end])) ++end;
    }
    float value = 0;
    // from_chars ignores the locale, so the point is the decimal sign on every device.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + end, value, std::chars_format::fixed);
    // A run of digits too large for a float ends here as no version.
    if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    return value;
}

float AppInfo::Version() {
    const std::string& text = Application::version();
    const std::optional<float> version = ParseVersion(text);
    if (!version) {
        Util::LogError("the version setting \"" + text + "\" is no decimal number such as 1.5; reading it as 0");
        return 0;
    }
    return *version;
}

std::string AppInfo::VersionText() { return engine::NumberText::FormatShortest(Version()); }

std::string AppInfo::CreditVersionSuffix() { return "  v" + VersionText(); }

bool AppInfo::RecordFirstVersion() {
    // An earlier record is left alone and the store is not written again. A version of 0 does not
    // count as recorded, so the next call tries again.
    if (EJSaveData::GetFloat(kFirstVersionKey, 0) > 0) return true;
    EJSaveData::SetFloat(kFirstVersionKey, Version());
    return EJSaveData::Save();
}

std::string AppInfo::GetGrowthAppLinkText() {
    std::string text = Util::JpEn("#Korvane ユーチューブリズムゲームメーカー", "#Korvane YouTube Rhythm Game Maker");
    for (std::string_view key : {"iosStoreUrl", "androidStoreUrl"}) {
        const std::string url = Setting(key);
        if (!url.empty()) text += "\n" + url;
    }
    return text;
}

std::string AppInfo::GetShareBeatText(const std::string& /*beatId*/, const std::string& beatTitleVideoTitle) {
    return Util::JpEn("マイビート作ってみた！", "I made my Beat!") + "\n" + beatTitleVideoTitle + "\n" +
           GetGrowthAppLinkText();
}

std::string AppInfo::GetWebUrl() { return Setting(Util::IsJapanese() ? "webPageUrlJa" : "webPageUrlEn"); }

std::string AppInfo::GetInfoPageUrl() { return Setting("infoPageUrl"); }

std::string AppInfo::GetPrivacyPageUrl() { return Setting("privacyPageUrl"); }

std::string AppInfo::GetStorePageUrl() { return Setting("storePageUrl"); }

void AppInfo::OpenStoreURL(bool quit) {
    const std::string url = GetStorePageUrl();
    if (url.empty()) {
        Util::LogWarning("the storePageUrl setting is empty: there is no store page to open");
    } else {
        Application::OpenURL(url);
    }
    // Quitting does not depend on the page: it also happens when the address is empty.
    if (quit) Application::Quit();
}

}  // namespace korvane
