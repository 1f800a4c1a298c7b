#pragma once
#include <functional>

#include "engine/math/Color.h"
#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
}  // namespace engine

namespace korvane {

// The create panel (layout "CreatePanel") of the player's own beat sheet for the chosen video:
// record a new sheet, step-edit it, test-play it, upload it once a test play reached A or S, or go
// back. Step, test play and upload look disabled when they cannot be used, and answer with the Error
// sound. Recording over an existing edit record asks first; the old record is replaced only when the
// new recording is saved.
class CreatePanel : public LayoutBehaviour {
public:
    Button* bEdit = nullptr;
    Button* bStep = nullptr;
    Button* bTest = nullptr;
    Button* bUpload = nullptr;
    Button* bBack = nullptr;
    bool existEditNote = false;
    bool passed = false;
    // Called when the panel hides itself (back, or after an upload); the host may go on from there.
    std::function<void()> onHidden;

    static void Register();
    // How a button that cannot be used now looks (its image's colour).
    static Color DisabledColor() { return Color(0.22f, 0.25f, 0.33f, 0.8f); }

    void OnEdit();
    void OnStep();
    void OnTest();
    void OnUpload();
    void OnUploaded();
    void OnBack();
    // Reads the edit record again and redraws the buttons (also done each time the panel shows).
    void Refresh();

    void Awake() override;
    void OnEnable() override;

private:
    void DrawEnabled(Button* button, bool enabled, Color normal);
    void Hide();

    Color stepColor_, testColor_, uploadColor_;
};

}  // namespace korvane
