#pragma once
#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/session/Game.h"

namespace engine {
class Button;
}

namespace korvane {

// The level dialog (layout "PanelGameLevel" on the scene's "Canvas"): one of four levels, stored at
// once as "gameLevel" and marked, then one of two tap modes, which starts the play.
class GameLevelPanel : public LayoutBehaviour {
public:
    static constexpr const char* layout = "PanelGameLevel";

    Button* bEasy = nullptr;
    Button* bNormal = nullptr;
    Button* bHard = nullptr;
    Button* bCrazy = nullptr;
    Button* bBack = nullptr;
    Button* bAnywhere = nullptr;
    Button* bDirect = nullptr;

    static void Register();
    // The dialog, or null when the scene has no "Canvas" or the layout carries no GameLevelPanel.
    static GameLevelPanel* Create();
    // Starts the play of the chosen video with the stored settings (`level` is stored already).
    static void ToPlay(Game::Level level);

    void OnEasy() { SetLevel(Game::Level::Easy); }
    void OnNormal() { SetLevel(Game::Level::Normal); }
    void OnHard() { SetLevel(Game::Level::Hard); }
    void OnCrazy() { SetLevel(Game::Level::Crazy); }
    void OnBack();
    void OnAnywhere() { StartWithTapMode(false); }
    void OnDirect() { StartWithTapMode(true); }
    void Refresh();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetLevel(Game::Level level);
    void StartWithTapMode(bool direct);
    static void StartPlay();
};

}  // namespace korvane
