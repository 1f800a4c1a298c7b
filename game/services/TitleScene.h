#pragma once
#include <functional>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Text;
}

namespace korvane {

// The title screen's controller (the root component of the layout "TitleScene"): the subtitle in
// the device's language, the credit line with the app's version, the first start's "ver", and the
// Play, Settings and Quit buttons (Return and Space press Play).
class TitleScene : public LayoutBehaviour {
public:
    static constexpr const char* layout = "TitleScene";
    static constexpr int targetFrameRate = 30;

    GameObject* SubtitleEn = nullptr;
    GameObject* SubtitleJp = nullptr;
    Text* creditText = nullptr;

    // What Play starts; the title scene's builder sets it (the scenes it loads lie above this
    // folder). Play is not gated on the network: local videos play offline, and the screens after
    // the title check their own online parts.
    static inline std::function<void()> play;

    static void Register();

    void OnPlay();
    void OnSettings();
    void OnQuit();

    void Awake() override;
    void Start() override;
};

}  // namespace korvane
