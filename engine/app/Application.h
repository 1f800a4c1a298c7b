#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SystemLanguage { English, Japanese, Other };
enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

// How the process was started; tests pass a temporary data folder.
struct AppOptions {
    std::string dataDir;    // data, preferences and the user's settings all live here when set
    std::string assetsDir;  // default: $KORVANE_ASSETS_DIR, then the source tree's assets/
    bool headless = false;
    std::string language;  // overrides the locale variables when set (e.g. "ja_JP.UTF-8")
};

// The application's identity and environment.
class Application {
public:
    // The data folder's log of warnings and errors (see Debug).
    static constexpr std::string_view LogFileName = "korvane.log";

    // Reads the settings and the preferences and makes the folders. Throws StartupError, before
    // anything is written, when a settings or preferences file is there but cannot be read, or when
    // the companyName or productName setting is not a single folder name (they become parts of
    // paths).
    static void Initialize(const AppOptions& options);
    static bool initialized() { return initialized_; }
    // $KORVANE_ASSETS_DIR, else the assets installed beside the executable, else the source tree's.
    static std::string DefaultAssetsFolder();

    static const std::string& companyName() { return companyName_; }
    static const std::string& productName() { return productName_; }
    static const std::string& version() { return version_; }
    // Game data: $XDG_DATA_HOME/<company>/<product> (or --data-dir), without a trailing slash.
    static const std::string& persistentDataPath() { return dataPath_; }
    // Preferences and the user's settings.json: $XDG_CONFIG_HOME/<company>/<product> (or --data-dir).
    static const std::string& configPath() { return configPath_; }
    static const std::string& assetsPath() { return assetsPath_; }
    static bool isHeadless() { return headless_; }

    // Frames per second the real backend paces to; -1 = as fast as vsync allows.
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // Whether the screen may dim and sleep while the game runs (false while a play scene lives).
    static bool screenMaySleep() { return screenMaySleep_; }
    static void SetScreenMaySleep(bool maySleep) { screenMaySleep_ = maySleep; }

    // From LC_ALL, LC_MESSAGES, LANG (the first that is set): Japanese when it starts with "ja".
    static SystemLanguage systemLanguage() { return language_; }
    static bool IsJapanese() { return language_ == SystemLanguage::Japanese; }

    // Not reachable when the settings say "offline", when told so (headless tests), or when no
    // network interface but loopback is up.
    static NetworkReachability internetReachability();
    static void SetReachabilityOverride(int reachable);  // -1 none, 0 offline, 1 online

    // Opens the address in the system browser; the headless backend only records it.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls() { return openedUrls_; }
    static void Quit(int exitCode = 0);

    // The system clipboard's text (UTF-8), through the running backend: SDL's clipboard, or the
    // headless backend's own memory. Without a running engine nothing is kept and the text is empty.
    static void SetClipboardText(const std::string& text);
    static std::string GetClipboardText();
    static bool quitCalled() { return quitCalled_; }

private:
    static SystemLanguage LanguageFrom(const std::string& locale);
    // The name setting, checked to be one path component; `files` say where it may come from.
    static std::string NameSetting(std::string_view key, const std::string& fallback, const std::string& files);

    static inline bool initialized_ = false;
    static inline std::string companyName_ = "Korvane";
    static inline std::string productName_ = "Korvane";
    static inline std::string version_ = "0";
    static inline std::string dataPath_;
    static inline std::string configPath_;
    static inline std::string assetsPath_;
    static inline bool headless_ = false;
    static inline int targetFrameRate_ = -1;
    static inline bool screenMaySleep_ = true;
    static inline SystemLanguage language_ = SystemLanguage::English;
    static inline int reachabilityOverride_ = -1;
    static inline std::vector<std::string> openedUrls_;
    static inline bool quitCalled_ = false;
};

}  // namespace engine
