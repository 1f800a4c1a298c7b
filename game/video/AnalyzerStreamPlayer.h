#pragma once
#include <string>

#include "game/video/AnalyzerPlayer.h"

namespace korvane {

// The analyzer's own stream player: resolves a watch address into a picture and a sound player.
class AnalyzerStreamPlayer {
public:
    virtual ~AnalyzerStreamPlayer() = default;
    virtual void PlayUrl(const std::string& watchUrl) = 0;
    virtual void Play() = 0;
    // Set when the stream player paused itself (it then needs its own resume operation).
    virtual bool isPauseRequested() const = 0;
    virtual void Resume() = 0;
    virtual AnalyzerPlayer& videoPlayer() = 0;
    virtual AnalyzerPlayer& audioPlayer() = 0;
    // As the game's stream player says them (StreamPlayer::failureReason, failureIsFinal).
    virtual std::string failureReason() const { return {}; }
    virtual bool failureIsFinal() const { return false; }
};

}  // namespace korvane
