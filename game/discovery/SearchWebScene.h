#pragma once
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <string_view>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/discovery/HubSeams.h"
#include "game/platform/VideoFileChooser.h"
#include "game/platform/VideoLibrary.h"
#include "game/session/Game.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace korvane {

class PlayModePanel;
class ScrollNodePanel;
class SearchWebView;

// The hub, scene "SearchWebScene" (layout "SearchWebScene"): the search field and its web view, the
// player's name and total points, the list with its tabs and the play-mode panel. Every way out of a
// play or an editor comes back here through Load.
class SearchWebScene : public LayoutBehaviour {
public:
    static constexpr std::string_view sceneName = "SearchWebScene";
    static constexpr std::string_view titleScene = "TitleScene";
    // Finished plays before the player account is made.
    static constexpr int UnlockUGC = 2;
    static constexpr int hubFrameRate = 30;

    SearchWebView* searchWebView = nullptr;
    ScrollNodePanel* scrollNodePanel = nullptr;
    InputField* inputField = nullptr;
    std::string searchWord;
    Button* bSearch = nullptr;
    Button* bResumeEdit = nullptr;
    Button* bUserName = nullptr;
    Text* userName = nullptr;
    Text* totalPts = nullptr;
    PlayModePanel* playModePanel = nullptr;
    Button* bDebugLogJson = nullptr;
    static inline bool showPlayMode = false;
    static inline Game::Mode showPanel = Game::Mode::None;
    static inline std::string lastKeywordWeb;
    bool signUp = false;
    bool _isBackground = false;

    // The parts of later folders and of outside services the hub reaches; set by the scene builder.
    static inline HubSeams seams;
    // The file chooser of the Local tab's "Open a video file"; null hides the button. Made by
    // `makeFileChooser` when set (tests), else VideoFileChooser::Create.
    std::unique_ptr<VideoFileChooser> fileChooser;
    static inline std::function<std::unique_ptr<VideoFileChooser>()> makeFileChooser;

    // Loads the hub, which reopens the play-mode panel for `mode` when `showPlayModePanel` (not on
    // the VezaZivi tab). A run with an exit handler (`korvane play`) goes there instead; without a
    // hub scene and a handler the application quits.
    static void Load(bool showPlayModePanel, Game::Mode mode);
    // Where the exit goes in a run without the hub (`korvane play`); null: the hub.
    static void SetExitWithoutHub(std::function<void(Game::Mode)> handler);
    static void Register();

    static SearchWebScene* I() { return instance_; }

    void ShowPlayMode();
    void ShowPlayModeWithFavTab();
    void OnResumeEdit();
    // The settings panel (also the hub's own settings button, for a player without an account).
    void OnUserName();
    void OnSettings();
    void OnBack();
    void OnSearch(const std::string& searchword);
    void OnSearch();
    void OnSearchWeb(const std::string& searchword);
    void OnSearchWeb();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    // A video file dropped on the window: added to the video library off the main thread under a
    // wait mask, then the play-mode panel opens on it (its title the file's name, its length the
    // decoder's); a file that is refused gets a message saying why and changes nothing.
    void OnFileDropped(const std::string& path) override;
    void OpenVideoFile(const std::string& path);
    // Opens the file chooser; the file chosen goes the way of a dropped one.
    void OnOpenVideoFile();

private:
    Coroutine AddVideoFiles();
    void ChooseAddedVideo(const std::string& path, const VideoLibrary::Addition& added);
    static void ShowRefusal(const std::string& path, const VideoLibrary::Addition& refused);

    // A watch address or a bare video id typed into the field goes straight to the play-mode panel.
    bool ChooseTypedVideo(const std::string& word);
    void SetBackground(bool background);

    std::deque<std::string> filesToAdd_;
    std::future<VideoLibrary::Addition> adding_;
    bool addingFiles_ = false;

    static inline std::function<void(Game::Mode)> exitWithoutHub_;
    static inline SearchWebScene* instance_ = nullptr;
};

}  // namespace korvane
