#pragma once
#include <functional>
#include <string>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace korvane {

// The message dialog (layout "PanelMessage") in two forms: one action button, or a first and a
// second button. A button runs its callback, when there is one, then removes the dialog. The
// newest dialog also answers the keys: Return presses the first or only button, Escape the second
// of two (a one-button dialog cannot be escaped: its button is the way on, such as a retry).
class MessagePanel : public LayoutBehaviour {
public:
    static constexpr const char* layout = "PanelMessage";

    Text* headLine = nullptr;
    Text* message = nullptr;
    Button* btnAction = nullptr;
    Text* btnActionText = nullptr;
    Button* btnOk = nullptr;
    Text* btnOkText = nullptr;
    Button* btnNo = nullptr;
    Text* btnNoText = nullptr;
    std::function<void()> actionCallback;
    std::function<void()> okCallback;
    std::function<void()> noCallback;

    static void Register();

    // Both give the dialog, or null (with a debug log line) when the scene has no "Canvas".
    static MessagePanel* CreateOneAction(const std::string& head, const std::string& message,
                                         const std::string& actionText, std::function<void()> callback);
    static MessagePanel* CreateYesNo(const std::string& head, const std::string& message, const std::string& okText,
                                     std::function<void()> okEvent, const std::string& noText,
                                     std::function<void()> noEvent);

    void OnAction() { Close(actionCallback); }
    void OnOk() { Close(okCallback); }
    void OnNo() { Close(noCallback); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static MessagePanel* Create(const std::string& head, const std::string& text, bool twoButtons);
    bool twoButtons() const;
    // Runs the callback once and removes the dialog; a second press in the same frame does nothing.
    void Close(const std::function<void()>& callback);

    bool closing_ = false;
};

}  // namespace korvane
