/*
 * Works out where the game's assets, settings and data live, then serves the running game with
 * network state, browser opening, clipboard and quitting. All state is static, so one set of
 * values serves the whole process, and Initialize has to succeed before the paths and names mean
 * anything. Initialize goes from assets to build settings, to the config folder, to the user's
 * settings, to the data folder and last to the preferences, each step needing paths found earlier.
 * Clipboard calls and Quit are passed to the current Runtime when there is one, while OpenURL
 * starts a child process itself.
 */
#include "engine/app/Application.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/BuildSettings.h"
#include "engine/app/Prefs.h"
#include "engine/app/StartupError.h"
#include "engine/core/ChildProcess.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

// A variable that is set but empty counts as unset, so an empty XDG_CONFIG_HOME cannot turn the
// config path into one starting at the root.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string HomeFolder() { return EnvOr("HOME", "/tmp"); }

}  // namespace

std::string Application::DefaultAssetsFolder() {
    std::string fromEnv = EnvOr("KORVANE_ASSETS_DIR", "");
    if (!fromEnv.empty()) return fromEnv;
    // An installed game keeps its assets beside the executable's share folder.
    std::error_code error;
    // The error_code overload keeps a failed read from throwing; the search then falls through to
    // the source tree's assets.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two parent steps drop the file name and its folder: /opt/k/bin/game gives
        // /opt/k/share/korvane/assets.
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "korvane" / "assets";
        if (std::filesystem::exists(installed / "build-settings.json")) return installed.string();
    }
    return KORVANE_SOURCE_ASSETS_DIR;
}

namespace {

// Parents are created too, and a folder that already exists is no error. A failure is only logged,
// so the caller carries on.
void MakeFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) Debug::LogError("cannot create the folder " + path + ": " + error.message());
}

}  // namespace

// Every run sets these values afresh, so a later call does not inherit recorded addresses or a
// quit flag. If a step throws, initialized_ stays false.
void Application::Initialize(const AppOptions& options) {
    initialized_ = false;
    headless_ = options.headless;
    assetsPath_ = options.assetsDir.empty() ? DefaultAssetsFolder() : options.assetsDir;

    const std::string buildFile = assetsPath_ + "/build-settings.json";
    std::string error;
    // The first load leaves out the user's settings, because their folder is named after the
    // company and product read here.
    if (!BuildSettings::Load(buildFile, "", &error)) throw StartupError(error);
    const std::string company = NameSetting("companyName", "Korvane", buildFile);
    const std::string product = NameSetting("productName", "Korvane", buildFile);

    if (options.dataDir.empty()) {
        configPath_ = EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config") + "/" + company + "/" + product;
    } else {
        configPath_ = options.dataDir;
    }
    const std::string userSettings = configPath_ + "/settings.json";
    if (!BuildSettings::Load(buildFile, userSettings, &error)) throw StartupError(error);

    // The second load may change the names, with the first ones as fallback. Only the data path
    // follows the change: build names A and B with a user productName of C keep the config in A/B
    // but put data in A/C.
    companyName_ = NameSetting("companyName", company, userSettings + " or " + buildFile);
    productName_ = NameSetting("productName", product, userSettings + " or " + buildFile);
    version_ = BuildSettings::GetString("version", "0");
    dataPath_ = options.dataDir.empty()
                    ? EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share") + "/" + companyName_ + "/" + productName_
                    : options.dataDir;
    MakeFolder(dataPath_);
    MakeFolder(configPath_);
    // Opened after MakeFolder, since the log lies inside the data folder.
    Debug::OpenLogFile(dataPath_ + "/" + std::string(LogFileName));

    // The nesting gives the order of precedence: with LC_ALL empty, LC_MESSAGES unset and
    // LANG=ja_JP.UTF-8, the result is Japanese.
    const std::string locale =
        !options.language.empty() ? options.language : EnvOr("LC_ALL", EnvOr("LC_MESSAGES", EnvOr("LANG", "")));
    language_ = LanguageFrom(locale);

    targetFrameRate_ = -1;
    screenMaySleep_ = true;
    reachabilityOverride_ = -1;
    openedUrls_.clear();
    quitCalled_ = false;
    if (!Prefs::Open(configPath_ + "/prefs.json"))
        throw StartupError(Prefs::error() + "; not starting, so that the install id they hold is kept");
    initialized_ = true;
}

std::string Application::NameSetting(std::string_view key, const std::string& fallback, const std::string& files) {
    const std::string name = BuildSettings::GetString(key, fallback);
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61, below 0x20, and
    // accented or Japanese names would be refused.
    const bool hasSeparatorOrControl = std::any_of(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
    if (name.empty() || name == "." || name == ".." || hasSeparatorOrControl)
        throw StartupError("the setting " + std::string(key) + " (\"" + name + "\") in " + files +
                           " must be a single folder name: not empty, not \".\" or \"..\", without \"/\" or \"\\\"");
    return name;
}

// rfind with position 0 tests only the start, so "ja_JP.UTF-8" is Japanese, "en_GB" English and
// "fr_FR" Other.
SystemLanguage Application::LanguageFrom(const std::string& locale) {
    if (locale.rfind("ja", 0) == 0) return SystemLanguage::Japanese;
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("en", 0) == 0)
        return SystemLanguage::English;
    return SystemLanguage::Other;
}

// The offline setting wins even over an override of 1. With an override of neither 0 nor 1, the
// interfaces decide, which shows a live link but not that any server answers.
NetworkReachability Application::internetReachability() {
    if (reachabilityOverride_ == 0 || BuildSettings::GetBool("offline", false))
        return NetworkReachability::NotReachable;
    if (reachabilityOverride_ == 1) return NetworkReachability::ReachableViaLocalAreaNetwork;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    // ifa_addr can be null for an interface without an address, so it is tested first. One entry
    // that is up, running and not loopback is enough.
    for (ifaddrs* a = list; a; a = a->ifa_next)
        if (a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
            up = true;
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::SetReachabilityOverride(int reachable) { reachabilityOverride_ = reachable; }

namespace {

// What the system opener needs of the desktop session to find the player's browser; the clean
// environment of a child has none of it.
constexpr const char* kDesktopVariables[] = {
    "DISPLAY",
    "WAYLAND_DISPLAY",
    "XAUTHORITY",
    "XDG_RUNTIME_DIR",
    "XDG_CURRENT_DESKTOP",
    "XDG_SESSION_DESKTOP",
    "XDG_SESSION_TYPE",
    "DESKTOP_SESSION",
    "DBUS_SESSION_BUS_ADDRESS",
    "XDG_DATA_DIRS",
    "XDG_CONFIG_DIRS",
    "XDG_DATA_HOME",
    "XDG_CONFIG_HOME",
    "BROWSER",
    "KDE_FULL_SESSION",
    "KDE_SESSION_VERSION",
    "GNOME_DESKTOP_SESSION_ID",
};

// Openers still running; the frame loop reaps them, and each new address forgets the ended ones.
std::vector<std::unique_ptr<ChildProcess>>& Openers() {
    // The unique_ptr keeps each ChildProcess at a fixed address while the vector grows or erases.
    static std::vector<std::unique_ptr<ChildProcess>> openers;
    return openers;
}

}  // namespace

// The address is recorded first, so openedUrls also holds those that were not opened, whether
// headless or because the start failed.
void Application::OpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (headless_) return;
    std::erase_if(Openers(), [](const std::unique_ptr<ChildProcess>& opener) { return opener->done(); });
    // The address is one argument of xdg-open, never interpreted by a shell.
    ChildProcess::Options options;
    options.arguments = {"xdg-open", url};
    // Unset variables are left out rather than passed as empty ones.
    for (const char* name : kDesktopVariables)
        if (const char* value = std::getenv(name)) options.environment.emplace_back(name, value);
    // The browser it starts belongs to the player: it is neither killed with the game nor timed out.
    options.keepOnExit = true;
    auto opener = std::make_unique<ChildProcess>();
    if (!opener->Start(std::move(options))) {
        Debug::LogWarning("cannot start xdg-open to open an address: " + opener->error());
        return;
    }
    // Storing the opener keeps the object alive past this call; otherwise it would be destroyed on
    // return.
    Openers().push_back(std::move(opener));
}

void Application::SetClipboardText(const std::string& text) {
    if (Runtime* runtime = Runtime::Current()) runtime->backend().SetClipboardText(text);
}

std::string Application::GetClipboardText() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->backend().GetClipboardText() : std::string();
}

// The flag is set even without a Runtime, in which case the exit code is dropped.
void Application::Quit(int exitCode) {
    quitCalled_ = true;
    if (Runtime* runtime = Runtime::Current()) runtime->RequestQuit(exitCode);
}

}  // namespace engine
