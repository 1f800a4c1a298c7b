#include "game/video/AnalyzerStream.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/platform/VideoLibrary.h"

namespace korvane {

bool AnalyzerVideoPlayer::isPlaying() const { return player() && player()->isPlaying(); }
bool AnalyzerVideoPlayer::isPrepared() const { return player() && player()->isPrepared(); }
// A stream that broke off mid-way (failed after it was prepared) ends the sheet where it broke, as
// its end would; playing it again would start the generator's video over from the beginning.
bool AnalyzerVideoPlayer::isFinished() const { return player() && (player()->isFinished() || player()->isFailed()); }
double AnalyzerVideoPlayer::time() const { return player() ? player()->time() : 0.0; }
double AnalyzerVideoPlayer::length() const { return player() ? player()->length() : 0.0; }
std::string AnalyzerVideoPlayer::url() const { return player() ? player()->url : std::string(); }

void AnalyzerVideoPlayer::Play() {
    if (engine::VideoPlayer* p = player()) p->Play();
}

// The generator stops the picture player of separate streams because it needs only the sound: it
// stays stopped while the sound plays on.
void AnalyzerVideoPlayer::Stop() {
    if (!soundPlayer_) {
        owner_->StopPicture();
    } else if (engine::VideoPlayer* p = player()) {
        p->Stop();
    }
}

double AnalyzerVideoPlayer::GetOutputData(std::span<float> samples, int channel) {
    engine::VideoPlayer* p = player();
    engine::AudioSource* output = p ? p->targetAudioSource() : nullptr;
    if (!output) {
        std::fill(samples.begin(), samples.end(), 0.0f);
        return 0.0;
    }
    const std::shared_ptr<engine::AudioSampleQueue>& stream = output->stream();
    if (!stream) {
        output->GetOutputData(samples, channel);
        return 0.0;
    }
    // The samples and the clock of the block they end with are read one after the other; a mix in
    // between (on the device's thread) would pair them wrongly, so they are read again.
    engine::AudioStreamClock clock = stream->clock();
    for (int attempt = 0; attempt < 3; ++attempt) {
        output->GetOutputData(samples, channel);
        const engine::AudioStreamClock after = stream->clock();
        if (after.wallEnd == clock.wallEnd) break;
        clock = after;
    }
    return clock.mediaEnd - clock.HeardAt(engine::AudioMixer::I().Now());
}

void AnalyzerStream::PlayUrl(const std::string& watchUrl) {
    // Sources on this machine are known before any resolution: the generator plays them itself.
    std::optional<StreamSources> known = sources_;
    if (!known)
        if (const auto id = VideoLibrary::IdOfWatchUrl(watchUrl)) known = VideoLibrary::Find(*id);
    engine::VideoPlayer* picture = player_->videoPlayer();
    engine::VideoPlayer* sound = player_->audioPlayer();
    // One muxed stream is decoded for its sound only. A picture stream of its own still has to
    // prepare (the generator waits for it and then stops it), so it keeps its pictures.
    if (picture) picture->audioOnly = known && known->soundUrl.empty();
    for (engine::VideoPlayer* player : {picture, sound})
        if (engine::AudioSource* output = player ? player->targetAudioSource() : nullptr) output->SetMute(true);
    if (known) {
        player_->UseSources(*known, true);
    } else {
        player_->PlayVideo(watchUrl);
    }
}

}  // namespace korvane
