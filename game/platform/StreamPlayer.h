#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/video/VideoPlayer.h"

namespace korvane {

// What the video clock and the beat generator need of a stream player: a component that turns
// a watch address into a picture stream and a sound stream and plays them on two engine video
// players. YoutubePlayer is the real one; tests script their own.
class StreamPlayer : public engine::Behaviour {
public:
    // Prepares both streams of the address without starting them.
    virtual void PreloadVideo(const std::string& watchUrl) = 0;
    // Plays what PreloadVideo prepared.
    virtual void PlayPreloaded() = 0;
    // Prepares and plays as soon as it can (the preview).
    virtual void PlayVideo(const std::string& watchUrl) = 0;
    virtual void Pause() = 0;
    // Goes on after this player's own Pause; does nothing when no pause was requested.
    virtual void Resume() = 0;
    virtual bool pauseRequested() const = 0;
    virtual void Stop() = 0;
    virtual engine::VideoPlayer* videoPlayer() const = 0;
    // Plays the separate sound stream; its url is empty when the video came as one muxed stream.
    virtual engine::VideoPlayer* audioPlayer() const = 0;
    // Why the latest attempt to prepare failed (a lookup that failed, a stream that could not be
    // opened); empty while none has failed.
    virtual std::string failureReason() const { return {}; }
    // The failure cannot go away by trying again: a file on this machine that cannot be decoded.
    virtual bool failureIsFinal() const { return false; }
};

}  // namespace korvane
