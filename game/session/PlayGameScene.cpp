/*
 * Runs the play scene around the play itself: it wires the panels and the pause button on waking,
 * pauses and resumes, asks before quitting and reacts to the app losing the foreground. A pause
 * goes both to the pause panel, which sets the global pause state, and to Game::I; the panel's
 * callback leads back to OnResume. Load and LoadHub are the ways out, and both call onLeavingPlay
 * first, while the play's scene is still there to be read.
 */
#include "game/session/PlayGameScene.h"

#include "engine/app/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRoot.h"
#include "game/services/MessagePanel.h"
#include "game/services/QuitShortcut.h"
#include "game/services/Util.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PausePanel.h"
#include "game/session/ResultPanel.h"

namespace korvane {

void PlayGameScene::Load() {
    if (onLeavingPlay) onLeavingPlay();
    SceneManager::LoadScene(std::string(Game::GetPlayGameSceneName()));
}

void PlayGameScene::LoadHub(bool showPlayModePanel, Game::Mode mode) {
    if (onLeavingPlay) onLeavingPlay();
    if (loadHub) {
        loadHub(showPlayModePanel, mode);
        return;
    }
    Debug::LogError("PlayGameScene: no way back to the hub was set; quitting");
    Application::Quit();
}

void PlayGameScene::Awake() {
    Application::SetTargetFrameRate(60);
    Application::SetScreenMaySleep(false);
    if (hud) btnPause = hud->FindChild<Button>("btnPause");
    if (loadingPanel) loadingPanel->Initialize([this] { OnCancelLoading(); });
    if (btnPause) btnPause->onClick.AddListener([this] { OnPause(); });
    pauseRelativePanels = {Ref<Behaviour>(loadingPanel.get()), Ref<Behaviour>(pausePanel.get())};
    QuitShortcut::Ensure();
    QuitShortcut::ask = [this] { AskQuit(); };
}

void PlayGameScene::OnDestroy() {
    Application::SetScreenMaySleep(true);
    // The stored function captures this controller, so it must not outlive it.
    QuitShortcut::ask = nullptr;
}

void PlayGameScene::AskQuit() {
    if (quitQuestion_) {
        Application::Quit();
        return;
    }
    // Pauses only a play under way; while loading, on the result screen or when already paused,
    // just the question appears.
    if (!loadingPanel.alive() && !ResultPanel::I && !GameBehaviour::pause()) OnPause();
    quitQuestion_ = MessagePanel::CreateYesNo(
        Util::JpEn("終了", "QUIT"), Util::JpEn("コルヴェインを終了しますか？", "Quit Korvane?"),
        Util::JpEn("終了する", "Quit"), [] { Application::Quit(); }, Util::JpEn("キャンセル", "Cancel"), nullptr);
}

void PlayGameScene::OnPause() {
    if (pausePanel) pausePanel->Open([this] { OnResume(); });
    if (Game::I) Game::I->Pause(true);
}

void PlayGameScene::OnResume() {
    // The play stays paused while the loading or pause panel is still showing; a destroyed loading
    // panel counts as closed.
    bool anyActive = false;
    for (const Ref<Behaviour>& panel : pauseRelativePanels)
        if (panel.alive() && panel->gameObject()->activeInHierarchy()) anyActive = true;
    if (Game::I) Game::I->Pause(anyActive);
}

void PlayGameScene::OnCancelLoading() { LoadHub(true, Game::GetGameMode()); }

void PlayGameScene::SetBackground(bool background) {
    // Pause and focus events both arrive here, so one switch may be reported twice; the repeat
    // must not restart the background time.
    if (background == _isBackground) return;
    const double now = Time::realtimeSinceStartup();
    // Going away only notes the time, and the return decides. After 61 s a play with audio
    // analysis and no result yet is cancelled; after 60 s or less it is paused if under way.
    if (background) {
        _inBackgroundTime = now;
    } else if (now - _inBackgroundTime > backgroundCancelSec && Game::I && Game::I->analyzePlay && !ResultPanel::I) {
        // The generator's audio analysis lost that time: the play cannot go on. A play already on its
        // result screen has its whole sheet and is recorded; leaving would lose the score's addition.
        OnCancelLoading();
    } else if (!loadingPanel.alive() && !ResultPanel::I && !GameBehaviour::pause()) {
        OnPause();
    }
    _isBackground = background;
}

}  // namespace korvane
