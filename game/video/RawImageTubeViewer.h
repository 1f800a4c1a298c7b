#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/video/VideoPlayer.h"
#include "game/platform/StreamPlayer.h"

namespace korvane {

// The preview of the selected video ("vid") on the stream player of the same object: it starts
// when enabled (not in the first 0.2 s of a scene, so a viewer enabled then waits for its next
// enable), is played again every 5 to 6 s (`retryTimer`) while it does not play, and ends 0.2 s
// before the video's end. Disabling it stops the stream player.
class RawImageTubeViewer : public engine::Behaviour {
public:
    engine::Ref<StreamPlayer> youtubePlayer;
    engine::Ref<engine::VideoPlayer> vPlayer;
    engine::Ref<engine::VideoPlayer> aPlayer;
    float retryTimer = 0;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void PlayPreview();
    bool started_ = false;
};

}  // namespace korvane
