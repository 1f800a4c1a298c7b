#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"

namespace korvane {

// The video picture of a play, on the RawImage of the same object: black until its player plays
// and shows a picture, then the player's texture in the largest rectangle of the video's aspect
// that fits the area it had when it woke, centred. When that area changes size (the player resizes
// the window) the picture is fitted again into the new area, so it never shows stretched. An
// optional slider shows the progress, an optional label the remaining minutes:seconds.
class RawImageVideoScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> textTime;
    engine::Ref<engine::VideoPlayer> player;
    engine::Rect defaultRect;  // the area before the picture was fitted into it
    engine::Ref<engine::RawImage> image;
    int remainingSec = -1;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    bool defaultRectTaken_ = false;
    bool fitted_ = false;
    engine::Vector2 fitGrowth_;  // how much the fit grew the area on each axis (negative: shrank)
    engine::Coroutine Show();
    void FitToVideo(const engine::Texture& texture);
    void RefitIfAreaChanged();
};

}  // namespace korvane
