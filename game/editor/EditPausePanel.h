#pragma once
#include <functional>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace korvane {

// The pause panel of both edit scenes (layout "EditPausePanel"), hidden until opened: resume at half
// or full speed, exit without saving, and save and exit. Save and exit refuses too little data with
// the Error sound and stays open; a save that could not be written does the same and says so.
class EditPausePanel : public LayoutBehaviour {
public:
    Button* btnResume05 = nullptr;
    Button* btnResume10 = nullptr;
    Button* btnExit = nullptr;
    Button* btnSaveExit = nullptr;
    Text* textSaveFailed = nullptr;  // optional: shown after a save that was not written

    std::function<void()> actionResume;
    std::function<bool()> funcIsValidBeatData;
    std::function<bool()> actionSave;  // true once the sheet is written
    std::function<void()> actionExit;

    static void Register();

    void Open(std::function<void()> onResume, std::function<bool()> isValidBeatData, std::function<bool()> onSave,
              std::function<void()> onExit);
    void Close(float timeScale);
    void OnResume(float speed);
    void OnResume05() { OnResume(0.5f); }
    void OnResume10() { OnResume(1.0f); }
    void OnExit();
    void OnSaveExit();
    // Opened after a save that was not written: the message shows until the panel closes.
    void ShowSaveFailed();
    bool isOpen() const;

    void Awake() override;
};

}  // namespace korvane
