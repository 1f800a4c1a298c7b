/*
 * Builds a scene that plays one stored video from loading to its end and measures how it went. The
 * builder makes the canvas, then one object carrying the players and a Watcher, and joins them
 * through callbacks in the tube's loading panel seams. When the tube offers its play buttons, play
 * starts at once and the Watcher is switched on. Watcher::Update then copies the times into the
 * result until it sees the end, stops the tube and hands the result over.
 */
#include "game/scenes/VideoPlayScene.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/YoutubePlayer.h"
#include "game/video/TubePlayer.h"

namespace korvane {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The picture over the whole canvas, and a thin loading bar along its bottom edge whose width
// is the loading ratio.
struct Screen {
    RawImageVideoScreen* screen;
    RectTransform* loadingBar;
};

Screen BuildCanvas() {
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* picture = GameObject::CreateWith<RectTransform>("VideoScreen", canvas->transform());
    picture->transformAs<RectTransform>()->Stretch();
    picture->AddComponent<engine::RawImage>()->raycastTarget = false;
    GameObject* bar = GameObject::CreateWith<RectTransform>("LoadingBar", canvas->transform());
    auto* barRect = bar->transformAs<RectTransform>();
    barRect->SetAnchors({0, 0}, {0, 0});
    barRect->SetPivot({0, 0});
    barRect->SetSizeDelta({0, 8});
    bar->AddComponent<engine::Image>()->raycastTarget = false;
    return {picture->AddComponent<RawImageVideoScreen>(), barRect};
}

}  // namespace

void VideoPlayScene::Register(Options options) {
    engine::SceneManager::Register(kName, [options] {
        const Screen canvas = BuildCanvas();
        engine::GameObject* root = engine::GameObject::Create("TubePlayer");
        root->AddComponent<YoutubePlayer>();  // before the clock, which takes its players on waking
        TubePlayer* tube = root->AddComponent<TubePlayer>();
        tube->rawImageVideoScreen = canvas.screen;
        Watcher* watcher = root->AddComponent<Watcher>();
        watcher->options = options;
        watcher->result.videoID = EJSaveData::GetString(SaveKey::vid);
        // Both loading panel callbacks need this value after the builder has returned, so they
        // share ownership of it.
        auto progress = std::make_shared<float>(0.0f);
        tube->seams.loadingPanel.ratio = [progress] { return *progress; };
        // The callbacks outlive this function, so they hold the bar by Ref and test it at each
        // use.
        engine::Ref<RectTransform> bar = canvas.loadingBar;
        tube->seams.loadingPanel.setRatio = [progress, options, bar](float r) {
            *progress = r;
            // Only the right anchor moves: with a size delta of 0 across, a ratio of 0.25 makes
            // the bar a quarter of the canvas wide, still 8 high.
            if (RectTransform* rect = bar.get()) rect->SetAnchorMax({r, 0});
            if (options.onProgress) options.onProgress(r);
        };
        tube->seams.loadingPanel.showPlayButtons = [watcher, options, bar](std::function<void(float)> onPlay) {
            if (RectTransform* rect = bar.get()) rect->gameObject()->SetActive(false);
            onPlay(options.speed);
            watcher->started = true;
        };
        // Last, because loading may call the seams set above.
        tube->PlayVideo(watcher->result.videoID, false);
    });
}

void VideoPlayScene::Watcher::Update() {
    TubePlayer* tube = TubePlayer::I;
    if (!started || !tube || result.ended) return;
    ++result.frames;
    const engine::VideoPlayer* picture = tube->vPlayer.get();
    const engine::VideoPlayer* clock = tube->vp.get();
    if (!picture || !clock) return;
    result.lengthSec = (float)picture->length();
    result.playedSec = (float)clock->time();
    result.clockSec = tube->adjustedSec;
    // The picture's own end is enough; the clock's end counts only when the picture is not
    // playing, so a picture running behind the clock is not cut off.
    const bool finished = picture->isFinished() || (clock->isFinished() && !picture->isPlaying());
    if (!finished) return;
    // Set before Stop and onEnd, so later frames return early and the end is reported once.
    result.ended = true;
    tube->Stop();
    if (options.onEnd) options.onEnd(result);
}

}  // namespace korvane
