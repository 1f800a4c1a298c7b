#pragma once
#include <optional>

#include "engine/video/VideoPlayer.h"
#include "game/platform/StreamSources.h"
#include "game/platform/YoutubePlayer.h"
#include "game/video/TubeAudioAnalyzer.h"

namespace korvane {

// One of the stream player's two engine video players, as the generator uses it. Its sound goes into
// the player's AudioSource and is read back from there. The engine player is looked up on each call,
// since the stream player makes its players when it wakes.
class AnalyzerVideoPlayer : public AnalyzerPlayer {
public:
    AnalyzerVideoPlayer(YoutubePlayer& owner, bool soundPlayer) : owner_(&owner), soundPlayer_(soundPlayer) {}

    bool isPlaying() const override;
    bool isPrepared() const override;
    bool isFinished() const override;
    double time() const override;
    double length() const override;
    std::string url() const override;
    void Play() override;
    void Stop() override;
    double GetOutputData(std::span<float> samples, int channel) override;

    engine::VideoPlayer* player() const { return soundPlayer_ ? owner_->audioPlayer() : owner_->videoPlayer(); }

private:
    YoutubePlayer* owner_;
    bool soundPlayer_;
};

// The generator's own stream player (a YoutubePlayer on the generator's object) behind the
// generator's narrow interface. Both players' sound is muted: the player never hears the
// generator's copy of the video. A video on this machine (a given file, the video library, the
// bundled demos) is played without resolution, and when it is one muxed stream only its sound is
// decoded.
class AnalyzerStream : public AnalyzerStreamPlayer {
public:
    explicit AnalyzerStream(YoutubePlayer& player) : player_(&player), video_(player, false), audio_(player, true) {}

    // Plays these sources instead of resolving the watch address (a local file given on the
    // command line, which needs no video library).
    void SetSources(StreamSources sources) { sources_ = std::move(sources); }

    void PlayUrl(const std::string& watchUrl) override;
    void Play() override { player_->PlayPreloaded(); }
    bool isPauseRequested() const override { return player_->pauseRequested(); }
    void Resume() override { player_->Resume(); }
    AnalyzerPlayer& videoPlayer() override { return video_; }
    AnalyzerPlayer& audioPlayer() override { return audio_; }
    std::string failureReason() const override { return player_->failureReason(); }
    bool failureIsFinal() const override { return player_->failureIsFinal(); }

    YoutubePlayer& youtubePlayer() const { return *player_; }

private:
    YoutubePlayer* player_;
    AnalyzerVideoPlayer video_;
    AnalyzerVideoPlayer audio_;
    std::optional<StreamSources> sources_;
};

}  // namespace korvane
