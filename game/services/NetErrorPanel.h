#pragma once
#include <functional>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
}

namespace korvane {

// The network check that every online step starts with, and its dialog (layout "NetErrorPanel")
// that waits until the network is back: its button tries again and, once online, runs the waiting
// step and closes. Local videos play offline on the desktop, so the dialog also has a close button
// (and Escape) that drops the waiting step.
class NetErrorPanel : public LayoutBehaviour {
public:
    using NetOkCallback = std::function<void()>;
    static constexpr const char* layout = "NetErrorPanel";

    Button* btnNext = nullptr;
    Button* btnClose = nullptr;
    NetOkCallback netOkCallback;

    static void Register();

    // Online: runs `callback` (may be null) at once and gives false. Offline: shows the dialog,
    // which runs the callback once the network is back, and gives true.
    static bool CheckNet(NetOkCallback callback);
    // Null (with a debug log line) when the scene has no "Canvas".
    static NetErrorPanel* Create(NetOkCallback callback);
    static bool IsOnline();

    void OnNext();
    void OnClose();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool closing_ = false;
};

}  // namespace korvane
