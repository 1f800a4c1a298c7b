#pragma once
#include <functional>

#include "engine/ui/LayoutBehaviour.h"
#include "game/Engine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace korvane {

// What can be done with the chosen video (element "PlayModePanel" of the hub layout): play it on the
// generated sheet (the level dialog), record an own sheet (the create panel), find community beats,
// open it on the video service, mark it a favourite, or reset its generated sheet and best result.
// It works on the save store only: the chosen video is "vid", "vTitle", "vSec" and its record.
class PlayModePanel : public LayoutBehaviour {
public:
    Text* videoTitle = nullptr;
    Text* likeText = nullptr;
    Text* timeText = nullptr;
    Button* bLike = nullptr;
    Button* bBack = nullptr;
    Button* bCreate = nullptr;
    Button* bFind = nullptr;
    Button* bPlay = nullptr;
    Button* bWebLink = nullptr;
    Button* bSwitchBeat = nullptr;
    Button* bReset = nullptr;
    GameObject* panelCreate = nullptr;  // the create panel's slot; the editor's panel is opened through the hub's seam
    GameObject* panelFindUGC = nullptr;
    GameObject* panelAutoGenBeat = nullptr;
    Text* bestScore = nullptr;
    GameObject* panelUserBeatNode = nullptr;
    std::function<void()> updateFabTab;

    static void Register();

    void InitAndActivate(std::function<void()> updateFabTab);
    void Setup();

    void OnBack();
    void OnCreate();
    void OnFindUGC();
    void OnPlay();
    void OnLike();
    void OnWebLink();
    void OnSwitchBeat() {}
    void OnReset();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    bool started_ = false;
};

}  // namespace korvane
