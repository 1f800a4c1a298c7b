#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"
#include "game/community/MaskHandle.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace korvane {

// The upload dialog for the beat sheet under edit (layout "PanelUpload"): a title, a description and
// Upload. After the upload a dialog congratulates and offers to share the beat; either way the sheet
// under edit is then deleted. Cancel leaves it as it is.
class UploadPanel : public LayoutBehaviour {
public:
    static constexpr const char* layout = "PanelUpload";

    InputField* inputFieldTitle = nullptr;
    Text* inputTitle = nullptr;
    InputField* inputFieldDesc = nullptr;
    Text* inputDesc = nullptr;
    Button* buttonUpload = nullptr;
    Button* buttonCancel = nullptr;
    std::function<void()> onUpload;
    std::function<void()> onCancel;
    // The title as it was when editing of the title field last ended.
    std::optional<std::string> title;

    static void Register();
    // Null (with a debug log line) when the scene has no "Canvas".
    static UploadPanel* Create(std::function<void()> onUpload, std::function<void()> onCancel);

    void OnEndEditTitle(const std::string& text);
    void OnUpload();
    void OnCancel();
    // The share text of the uploaded beat `beatId`.
    std::string ShareText(const std::string& beatId) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowSuccess(const std::string& beatId);
    void Finish();
    void Close(const std::function<void()>& callback);

    MaskHandle mask_;
    bool uploading_ = false;
    bool closing_ = false;
};

}  // namespace korvane
