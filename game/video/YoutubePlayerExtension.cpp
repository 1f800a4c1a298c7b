/*
 * Picks the engine player that time and length are read from, asking afresh on each call, so the
 * source can change between two calls when the sound starts or stops.
 */
#include "game/video/YoutubePlayerExtension.h"

#include "game/platform/StreamPlayer.h"

namespace korvane {

engine::VideoPlayer* YoutubePlayerExtension::GetPrecisePlayer(const StreamPlayer* player) {
    if (!player) return nullptr;
    engine::VideoPlayer* sound = player->audioPlayer();
    // A paused sound player does not count as playing.
    return sound && sound->isPlaying() ? sound : player->videoPlayer();
}

double YoutubePlayerExtension::Time(const StreamPlayer* player) {
    const engine::VideoPlayer* precise = GetPrecisePlayer(player);
    return precise ? precise->time() : 0.0;
}

double YoutubePlayerExtension::TotalTime(const StreamPlayer* player) {
    const engine::VideoPlayer* precise = GetPrecisePlayer(player);
    return precise ? precise->length() : 0.0;
}

}  // namespace korvane
