#include "game/video/AnalyzerStream.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace korvane {

bool AnalyzerVideoPlayer::isPlaying() const { return player() && player()->isPlaying(); }
bool AnalyzerVideoPlayer::isPrepared() const { return player() && player()->isPrepared(); }
double AnalyzerVideoPlayer::time() const { return player() ? player()->time() : 0.0; }
double AnalyzerVideoPlayer::length() const { return player() ? player()->length() : 0.0; }
std::string AnalyzerVideoPlayer::url() const { return player() ? player()->url : std::string(); }

void AnalyzerVideoPlayer::Play() {
    if (engine::VideoPlayer* p = player()) p->Play();
}

void AnalyzerVideoPlayer::Stop() {
    if (engine::VideoPlayer* p = player()) p->Stop();
}

void AnalyzerVideoPlayer::GetOutputData(std::span<float> samples, int channel) {
    engine::VideoPlayer* p = player();
    if (engine::AudioSource* output = p ? p->targetAudioSource() : nullptr) {
        output->GetOutputData(samples, channel);
    } else {
        std::fill(samples.begin(), samples.end(), 0.0f);
    }
}

void AnalyzerStream::ListenOnly() {
    for (engine::VideoPlayer* player : {player_->videoPlayer(), player_->audioPlayer()}) {
        if (!player) continue;
        player->audioOnly = true;
        if (engine::AudioSource* output = player->targetAudioSource()) output->SetMute(true);
    }
}

void AnalyzerStream::PlayUrl(const std::string& watchUrl) {
    ListenOnly();
    if (sources_) {
        player_->UseSources(*sources_, true);
    } else {
        player_->PlayVideo(watchUrl);
    }
}

}  // namespace korvane
