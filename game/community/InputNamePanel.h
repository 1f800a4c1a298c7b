#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace korvane {

// The sign-up's name dialog (layout "PanelInputName"): a name field and OK. A name of at least three
// UTF-16 units that is not only white space goes to `onEnter` and the dialog removes itself; anything
// else plays the error sound and the dialog stays. There is no cancel.
class InputNamePanel : public LayoutBehaviour {
public:
    static constexpr const char* layout = "PanelInputName";
    static constexpr int kMinNameUnits = 3;

    InputField* inputField = nullptr;
    Text* inputName = nullptr;
    Button* buttonOK = nullptr;
    std::function<void(const std::string&)> onEnter;
    // The field's text when editing last ended; none until then.
    std::optional<std::string> nickName;

    static void Register();
    // Null (with a debug log line) when the scene has no "Canvas".
    static InputNamePanel* Create(std::function<void(const std::string&)> onEnter);

    void OnEndEdit(const std::string& text) { nickName = text; }
    void OnOk();
    static bool IsAcceptedName(const std::optional<std::string>& name);

    void Awake() override;
    void OnDestroy() override;

private:
    bool closing_ = false;
};

}  // namespace korvane
