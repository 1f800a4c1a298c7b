#pragma once
#include <string>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Text;
}

namespace korvane {

// A short notice at the bottom of the screen (layout "PanelNotice"), such as the share's "Copied to
// the clipboard": on the scene's "Canvas" above everything, it takes no touches or keys and goes by
// itself after its time in real time (a paused game does not keep it up). A newer notice replaces
// the one on screen.
class NoticePanel : public LayoutBehaviour {
public:
    static constexpr const char* layout = "PanelNotice";
    static inline NoticePanel* I = nullptr;

    Text* text = nullptr;

    static void Register();
    // Null (with a debug log line) when the scene has no "Canvas".
    static NoticePanel* Create(const std::string& message, float seconds);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace korvane
