#pragma once
#include <array>
#include <functional>
#include <string_view>

#include "game/Engine.h"
#include "game/playfield/GMXNotes.h"
#include "game/session/Game.h"

namespace engine {
class Button;
class LayoutRoot;
class Text;
}  // namespace engine

namespace korvane {

class EditPausePanel;
class GMXNotesEditor;
class LoadingPanel;
class UIExButtonState;

// The recording scene's controller ("EditGMXScene"): the video plays while the recorder takes the
// player's touches; two side panels add grid-shape and camera moves, `btnRW` rewinds 5 s while held,
// and the edit pause panel resumes, exits or saves. The scene sets `hud` (layout "EditGMXHud"), the
// recorder and the two panels it made; the controller binds the buttons by name when it wakes.
class EditGMXScene : public Behaviour {
public:
    static constexpr std::string_view sceneName = "EditGMXScene";
    static constexpr float SeekTime = 5.0f;
    static constexpr int SeekWait = 60;

    LayoutRoot* hud = nullptr;
    GMXNotesEditor* notesEditor = nullptr;
    Button* btnPause = nullptr;
    GameObject* panelGrid = nullptr;
    Button *btnGrid = nullptr, *btnGridClose = nullptr, *btnGridNext = nullptr, *btnGridPrev = nullptr;
    Button *btnGrid05 = nullptr, *btnGrid2 = nullptr, *btnGrid5 = nullptr;
    GameObject* panelCam = nullptr;
    Button *btnCam = nullptr, *btnCamClose = nullptr, *btnCamR = nullptr, *btnCamL = nullptr;
    Button *btnCam05 = nullptr, *btnCam2 = nullptr, *btnCam5 = nullptr;
    UIExButtonState* btnRW = nullptr;
    Button* btnUndoNote = nullptr;  // optional: takes back the note recorded last (also Ctrl+Z)
    Text* textGridType = nullptr;   // optional: the shape being chosen
    Text* textCamAngle = nullptr;   // optional: the turn being chosen
    Ref<EditPausePanel> pausePanel;
    Ref<LoadingPanel> loadingPanel;
    std::array<Ref<GameObject>, 4> pauseRelativePanels;
    GMXNotes::GridType editGridType = GMXNotes::GridType::Mtx4x3;
    int editCamRzSource = 0;
    int editCamRzTarget = 0;
    int editCamRzDelta = 0;
    int skip = 0;

    static void Load();

    void OnPause();
    void OnResume();
    bool IsValidForSave() const;
    bool SaveNotes();
    void ExitScene();
    void SaveAndExit();
    void OnCancelLoading();

    void OnGrid();
    void OnGridSelect(int delta);
    void OnGridDecide(float durationSec);
    void OnGridClose();
    void OnCam();
    void OnCamSelect(int deltaDeg);
    void OnCamDecide(float durationSec);
    void OnCamClose();
    void OnUndoNote();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override { SetBackground(paused); }
    void OnApplicationFocus(bool focused) override { SetBackground(!focused); }

private:
    void Bind();
    bool VideoCanSeek() const;
    void ShowGridPreview(bool show);
    void SetCameraRoll(int rollDeg);
    void ShowChoices();
    void SetBackground(bool background);
    void OnRecordingEnded();

    bool _isBackground = false;
};

}  // namespace korvane
