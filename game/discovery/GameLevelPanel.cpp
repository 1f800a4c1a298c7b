/*
 * Stores the player's level and tap mode in the save store and starts the play from what is stored
 * there. A level button goes through SetLevel, which saves and recolours but keeps the dialog
 * open. A tap mode button goes through StartWithTapMode and ToPlay to StartPlay, which reads the
 * settings back and writes the session before the scene is loaded. The game mode must already be
 * stored by whoever opens the dialog.
 */
#include "game/discovery/GameLevelPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layouts.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/VideoLibrary.h"
#include "game/services/DialogStack.h"
#include "game/services/MessagePanel.h"
#include "game/services/NetErrorPanel.h"
#include "game/services/Util.h"
#include "game/session/PlayGameScene.h"
#include "game/session/PlaySetup.h"

namespace korvane {

void GameLevelPanel::Register() {
    Layouts::RegisterComponent<GameLevelPanel>("GameLevelPanel")
        .Action("OnEasy", &GameLevelPanel::OnEasy)
        .Action("OnNormal", &GameLevelPanel::OnNormal)
        .Action("OnHard", &GameLevelPanel::OnHard)
        .Action("OnCrazy", &GameLevelPanel::OnCrazy)
        .Action("OnBack", &GameLevelPanel::OnBack)
        .Action("OnAnywhere", &GameLevelPanel::OnAnywhere)
        .Action("OnDirect", &GameLevelPanel::OnDirect);
}

GameLevelPanel* GameLevelPanel::Create() {
    GameObject* object = DialogStack::Instantiate(layout);
    if (!object) return nullptr;
    auto* panel = object->GetComponent<GameLevelPanel>();
    // A layout without the component would leave a dialog on screen that nobody controls, so the
    // object is destroyed and the caller gets null.
    if (!panel) {
        Util::LogError(std::string("the layout ") + layout + " carries no GameLevelPanel");
        Object::Destroy(object);
    }
    return panel;
}

void GameLevelPanel::Awake() {
    bEasy = FindChild<Button>("bEasy");
    bNormal = FindChild<Button>("bNormal");
    bHard = FindChild<Button>("bHard");
    bCrazy = FindChild<Button>("bCrazy");
    bBack = FindChild<Button>("bBack");
    bAnywhere = FindChild<Button>("bAnywhere");
    bDirect = FindChild<Button>("bDirect");
    DialogStack::Push(this);
    // Needs the buttons found above, and marks the level stored by an earlier choice.
    Refresh();
}

void GameLevelPanel::Update() {
    if (!DialogStack::IsTop(this)) return;
    if (DialogStack::TakeKey(KeyCode::Escape)) OnBack();
}

void GameLevelPanel::OnDestroy() { DialogStack::Remove(this); }

void GameLevelPanel::Refresh() {
    const int chosen = EJSaveData::GetInt(SaveKey::gameLevel);
    // The index is compared with the stored number, so this order has to match the numeric values
    // of Game::Level. A stored value outside 0 to 3 marks none of them.
    Button* levels[] = {bEasy, bNormal, bHard, bCrazy};
    for (int i = 0; i < 4; ++i) {
        Button* button = levels[i];
        const Color tint = i == chosen ? button->colors.selectedColor : button->colors.disabledColor;
        if (auto* image = button->GetComponent<Image>()) image->color = tint;
        // Only the normal colour is overwritten. The selected and disabled colours are the source
        // of the tint, so they must stay as they are for the next Refresh.
        button->colors.normalColor = tint;
    }
}

void GameLevelPanel::SetLevel(Game::Level level) {
    EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(level));
    Refresh();
}

void GameLevelPanel::OnBack() {
    // The stack entry is removed only in OnDestroy, so it is marked as closing before the
    // destruction is requested. A level picked earlier stays stored.
    DialogStack::MarkClosing(this);
    Object::Destroy(gameObject());
}

void GameLevelPanel::StartWithTapMode(bool direct) {
    // Stored as 1 or 0, and StartPlay takes exactly 1 as direct.
    EJSaveData::SetInt(SaveKey::gameDirectTap, direct ? 1 : 0);
    ToPlay(static_cast<Game::Level>(EJSaveData::GetInt(SaveKey::gameLevel)));
}

void GameLevelPanel::ToPlay(Game::Level /*level*/) {
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    // A video on this machine plays without the network.
    if (VideoLibrary::Find(EJSaveData::GetString(SaveKey::vid))) {
        StartPlay();
        return;
    }
    // StartPlay is static and reads the save store, so it can run later as a callback without
    // needing this dialog to exist.
    NetErrorPanel::CheckNet(StartPlay);
}

void GameLevelPanel::StartPlay() {
    PlaySelection selection;
    selection.vid = EJSaveData::GetString(SaveKey::vid);
    selection.title = EJSaveData::GetString(SaveKey::vTitle);
    selection.sec = EJSaveData::GetFloat(SaveKey::vSec);
    selection.mode = static_cast<Game::Mode>(EJSaveData::GetInt(SaveKey::gameMode));
    selection.level = static_cast<Game::Level>(EJSaveData::GetInt(SaveKey::gameLevel));
    selection.directTap = EJSaveData::GetInt(SaveKey::gameDirectTap) == 1;
    // Every video played from here becomes a favourite.
    selection.addToFavorites = true;
    // The session has to be written before the scene loads. On failure the player sees the reason
    // and no scene is loaded, so another attempt can be made from here.
    const PlaySetup::Result result = PlaySetup::WriteSession(selection);
    if (!result.ok) {
        Util::LogError("level: the play cannot start: " + result.error);
        MessagePanel::CreateOneAction("Play Error", result.error, "OK", nullptr);
        return;
    }
    PlayGameScene::Load();
}

}  // namespace korvane
