#include "game/scenes/Scenes.h"

#include <functional>
#include <memory>

#include "engine/ui/Layouts.h"
#include "game/community/BeatNode.h"
#include "game/community/FindUGCPanel.h"
#include "game/community/InputNamePanel.h"
#include "game/community/RatingResultServices.h"
#include "game/community/ResultRatingPanel.h"
#include "game/community/UploadPanel.h"
#include "game/editor/UploadPanelService.h"
#include "game/playfield/GuideTap.h"
#include "game/playfield/HitErrorMeter.h"
#include "game/playfield/Spinner.h"
#include "game/playfield/TimingHistogram.h"
#include "game/playfield/UIImageAlphaFader.h"
#include "game/scenes/EditSceneBuilder.h"
#include "game/scenes/GMXPlayfieldBuilder.h"
#include "game/scenes/OffsetCalibrationSceneBuilder.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/scenes/SearchWebSceneBuilder.h"
#include "game/scenes/TitleSceneBuilder.h"
#include "game/scenes/UIGalleryScene.h"
#include "game/services/DebugPanel.h"
#include "game/services/JpEnText.h"
#include "game/services/JpEnTextSet.h"
#include "game/services/MessagePanel.h"
#include "game/services/NetErrorPanel.h"
#include "game/services/NoticePanel.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/SettingsPanel.h"
#include "game/services/SoundManager.h"
#include "game/services/TextLocalizer.h"
#include "game/services/UrlRawImage.h"
#include "game/services/WaitMaskPanel.h"
#include "game/services/WideScreenPlacement.h"
#include "game/session/FeverGauge.h"
#include "game/session/GameOverPanel.h"
#include "game/session/GetReadyPanel.h"
#include "game/session/KeyBinder.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PausePanel.h"
#include "game/session/ResultPanel.h"
#include "game/session/UIExButtonState.h"

namespace korvane {

namespace {

// The create panel's Upload opens the community upload dialog, which closes the create panel once
// the beat is up (the dialog has no cancel callback: cancelling leaves the create panel open).
class UploadDialogService : public UploadPanelService {
public:
    void OpenUploadPanel(std::function<void()> onUploaded) override {
        UploadPanel::Create(std::move(onUploaded), nullptr);
    }
};

// The components layouts name on their elements and roots.
void RegisterLayoutComponents() {
    TextLocalizer::Register();
    JpEnText::Register();
    JpEnTextSet::Register();
    WideScreenPlacement::Register();
    MessagePanel::Register();
    WaitMaskPanel::Register();
    NetErrorPanel::Register();
    NoticePanel::Register();
    InputNamePanel::Register();
    SoundManager::Register();
    SettingsPanel::Register();
    RemoteConfigManager::Register();
    DebugPanel::Register();
    UrlRawImage::Register();
    // The back key (Escape) presses the pause button, the pause panel's continue and the loading
    // panel's cancel, whichever is on top, Return and Space the panels' main buttons, and none of
    // them while a dialog is open.
    KeyBinder::Register();
    Layouts::RegisterComponent<FeverGauge>("FeverGauge");
    Layouts::RegisterComponent<GuideTap>("GuideTap");
    Spinner::Register();
    UIImageAlphaFader::Register();
    HitErrorMeter::Register();
    TimingHistogram::Register();
    LoadingPanel::Register();
    PausePanel::Register();
    GameOverPanel::Register();
    GetReadyPanel::Register();
    ResultPanel::Register();
    ResultRatingPanel::Register();
    FindUGCPanel::Register();
    BeatNode::Register();
    UploadPanel::Register();
    Layouts::RegisterComponent<UIExButtonState>("UIExButtonState");  // buttons held down: rewind, step skip
}

}  // namespace

void RegisterScenes() {
    RegisterLayoutComponents();
    RatingResultServices::Install();
    UploadPanelService::Install(std::make_unique<UploadDialogService>());
    GMXPlayfieldBuilder::RegisterTemplates();
    PlaySceneBuilder::Register();
    SearchWebSceneBuilder::Register();
    OffsetCalibrationSceneBuilder::Register();
    EditSceneBuilder::Register();
    TitleSceneBuilder::Register();
    RegisterUIGalleryScene();
}

}  // namespace korvane
