#include "game/scenes/Scenes.h"

#include "engine/ui/Layouts.h"
#include "game/playfield/GuideTap.h"
#include "game/scenes/GMXPlayfieldBuilder.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/scenes/SearchWebSceneBuilder.h"
#include "game/scenes/UIGalleryScene.h"
#include "game/services/JpEnText.h"
#include "game/services/JpEnTextSet.h"
#include "game/services/MessagePanel.h"
#include "game/services/NetErrorPanel.h"
#include "game/services/SoundManager.h"
#include "game/services/WaitMaskPanel.h"
#include "game/session/FeverGauge.h"
#include "game/session/GameOverPanel.h"
#include "game/session/GetReadyPanel.h"
#include "game/session/KeyBinder.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PausePanel.h"
#include "game/session/ResultPanel.h"

namespace korvane {

namespace {

// The components layouts name on their elements and roots.
void RegisterLayoutComponents() {
    JpEnText::Register();
    JpEnTextSet::Register();
    MessagePanel::Register();
    WaitMaskPanel::Register();
    NetErrorPanel::Register();
    SoundManager::Register();
    // The back key (Escape) presses the pause button, the pause panel's continue and the loading
    // panel's cancel, whichever is on top,
    // and none of them while a dialog is open.
    Layouts::RegisterComponent<KeyBinder>("KeyBinder");
    Layouts::RegisterComponent<FeverGauge>("FeverGauge");
    Layouts::RegisterComponent<GuideTap>("GuideTap");
    LoadingPanel::Register();
    PausePanel::Register();
    GameOverPanel::Register();
    GetReadyPanel::Register();
    ResultPanel::Register();
}

}  // namespace

void RegisterScenes() {
    RegisterLayoutComponents();
    GMXPlayfieldBuilder::RegisterTemplates();
    PlaySceneBuilder::Register();
    SearchWebSceneBuilder::Register();
    RegisterUIGalleryScene();
}

}  // namespace korvane
