#include "game/scenes/VideoPlayScene.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/platform/YoutubePlayer.h"
#include "game/video/TubePlayer.h"

namespace korvane {

void VideoPlayScene::Register(Options options) {
    engine::SceneManager::Register(kName, [options] {
        engine::GameObject* root = engine::GameObject::Create("TubePlayer");
        root->AddComponent<YoutubePlayer>();  // before the clock, which takes its players on waking
        TubePlayer* tube = root->AddComponent<TubePlayer>();
        Watcher* watcher = root->AddComponent<Watcher>();
        watcher->options = options;
        watcher->result.videoID = EJSaveData::GetString(SaveKey::vid);
        auto progress = std::make_shared<float>(0.0f);
        tube->seams.loadingPanel.ratio = [progress] { return *progress; };
        tube->seams.loadingPanel.setRatio = [progress, options](float r) {
            *progress = r;
            if (options.onProgress) options.onProgress(r);
        };
        tube->seams.loadingPanel.showPlayButtons = [watcher, options](std::function<void(float)> onPlay) {
            onPlay(options.speed);
            watcher->started = true;
        };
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
    const bool finished = picture->isFinished() || (clock->isFinished() && !picture->isPlaying());
    if (!finished) return;
    result.ended = true;
    tube->Stop();
    if (options.onEnd) options.onEnd(result);
}

}  // namespace korvane
