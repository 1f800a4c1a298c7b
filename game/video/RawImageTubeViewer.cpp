/*
 * Plays a preview of the saved video and tries again until it runs. Start looks up the players and
 * then repeats OnEnable, which calls PlayPreview; after that Update either ends the preview or
 * counts retryTimer down to the next attempt.
 */
#include "game/video/RawImageTubeViewer.h"

#include "engine/core/Time.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/sheet/Rand.h"
#include "game/video/YoutubePlayerExtension.h"
#include "game/video/YoutubeUrl.h"

namespace korvane {

void RawImageTubeViewer::Start() {
    youtubePlayer = GetComponent<StreamPlayer>();
    if (youtubePlayer) {
        vPlayer = youtubePlayer->videoPlayer();
        aPlayer = youtubePlayer->audioPlayer();
    }
    started_ = true;
    OnEnable();
}

void RawImageTubeViewer::OnEnable() {
    // The first enable comes before Start, which repeats it once the players are known.
    if (!started_) return;
    // When the first enable is skipped here, retryTimer is still 0, so Update does not start the
    // preview either.
    if (engine::Time::timeSinceLevelLoad() >= 0.2f) PlayPreview();
}

void RawImageTubeViewer::PlayPreview() {
    if (StreamPlayer* player = youtubePlayer.get())
        player->PlayVideo(YoutubeUrl::GetVideoURL(EJSaveData::GetString(SaveKey::vid)));
    retryTimer = 5.0f + Rand::FU();
}

void RawImageTubeViewer::Update() {
    StreamPlayer* player = youtubePlayer.get();
    if (!player) return;
    engine::VideoPlayer* precise = YoutubePlayerExtension::GetPrecisePlayer(player);
    const bool playing = precise && precise->isPlaying();
    if (playing && precise->time() >= precise->length() - 0.2) {
        if (vPlayer) vPlayer->Stop();
        if (aPlayer) aPlayer->Stop();
        player->Stop();
        // Update counts down only from above 0, so the finished preview stays stopped until the
        // next enable.
        retryTimer = 0.0f;  // the preview ends
        return;
    }
    if (!playing && retryTimer > 0.0f) {
        // The countdown rests while the preview plays and goes on from the same value if playback
        // drops out.
        retryTimer -= engine::Time::deltaTime();
        if (retryTimer <= 0.0f) PlayPreview();
    }
}

void RawImageTubeViewer::OnDisable() {
    if (StreamPlayer* player = youtubePlayer.get()) player->Stop();
}

}  // namespace korvane
