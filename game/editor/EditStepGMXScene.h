#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "game/Engine.h"
#include "game/sheet/Note.h"

namespace engine {
class Button;
class LayoutRoot;
class Text;
}  // namespace engine

namespace korvane {

class EditPausePanel;
class GMXNotes;
class LoadingPanel;
class UIExButtonState;

// The step scene's controller ("StepGMXScene"): the edit sheet plays by itself and stops at every
// note that can be retyped; the step panel gives it one of seven motions or deletes it, and each
// change can be undone and redone until the scene ends. Reaching the sheet's Terminate saves the
// sheet and returns to the hub. The scene sets `hud` (the session HUD, with "btnPause"), `stepHud`
// (layout "StepPanel"), the playfield and the two panels it made.
class EditStepGMXScene : public Behaviour {
public:
    static constexpr std::string_view sceneName = "StepGMXScene";
    static constexpr int effectFrames = 30;

    // One change of the step panel: entry `index` went from `before` to `after`.
    struct Change {
        int index;
        Note::Type before;
        Note::Type after;
    };

    LayoutRoot* hud = nullptr;
    LayoutRoot* stepHud = nullptr;
    UIExButtonState* xbsStepSkip = nullptr;
    GameObject* stepPanel = nullptr;
    GMXNotes* gmxNotes = nullptr;
    Button *btnTap = nullptr, *btnFast = nullptr, *btnSlow = nullptr, *btnAccel = nullptr, *btnFall = nullptr;
    Button *btnJump = nullptr, *btnShift = nullptr, *btnDelete = nullptr, *btnClose = nullptr;
    Button* btnStepSkip = nullptr;
    Button* btnUndo = nullptr;
    Button* btnRedo = nullptr;
    Text* textStepNote = nullptr;  // optional: the stopped note's time and type
    int stepIndex = 0;
    int effectInterval = 0;
    Button* btnPause = nullptr;
    Ref<EditPausePanel> pausePanel;
    Ref<LoadingPanel> loadingPanel;
    std::array<Ref<GameObject>, 3> pauseRelativePanels;
    std::vector<Change> undoList;
    std::vector<Change> redoList;
    bool terminated = false;  // the Terminate was reached and its save written

    static void LoadEditStep();

    void OnPause();
    void OnResume();
    bool IsValidForSave() const;
    bool SaveNotes();
    bool SaveNotes(int lastIndex);
    void ExitScene();
    void SaveAndExit();
    void OnCancelLoading();

    void OnStepSkip();
    void OnSetType(Note::Type type);
    void OnDelete() { OnSetType(Note::Type::None); }
    void OnUndo();
    void OnRedo();
    bool stepPanelShown() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override { SetBackground(paused); }
    void OnApplicationFocus(bool focused) override { SetBackground(!focused); }

private:
    void Bind();
    Note* Entry(int index) const;
    void OpenStepPanel();
    void CloseStepPanel();
    // Saves entries 0..lastIndex (ending on the Terminate) and leaves for the hub.
    void ReachTerminate(int lastIndex);
    int WholeSheet() const;
    void ShowStepNote();
    void UpdateUndoButtons();
    void SetBackground(bool background);

    bool _isBackground = false;
};

}  // namespace korvane
