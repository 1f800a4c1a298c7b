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
// that fits its area as laid out, centred. The fit is worked out again in every frame from the area
// as laid out now (its own corner offsets, kept from before the first fit) and the size of the
// texture on the image, so nothing can leave a stale fit behind: a window resized while the frame
// loop was blocked, a player stopped at the end of the play (its texture released while the image
// keeps the last picture), a texture that changed size. A texture without pixels is not fitted and
// not shown. An optional slider shows the progress, an optional label the remaining minutes:seconds.
class RawImageVideoScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> textTime;
    engine::Ref<engine::VideoPlayer> player;
    engine::Rect defaultRect;  // the area as laid out, before the picture was fitted into it
    engine::Ref<engine::RawImage> image;
    int remainingSec = -1;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    bool fitting_ = false;             // a picture is on its way or shown: the area follows its aspect
    engine::Vector2 layoutOffsetMin_;  // the area's corner offsets as laid out, before any fit
    engine::Vector2 layoutOffsetMax_;
    engine::Coroutine Show();
    // The texture whose aspect the area takes: the one on the image, else the player's.
    const engine::Texture* FitTexture() const;
    void FitToVideo();
};

}  // namespace korvane
