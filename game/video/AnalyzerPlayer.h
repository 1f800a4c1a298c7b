#pragma once
#include <span>
#include <string>

namespace korvane {

// One engine video player as the analyzer uses it: its own players, never the player-facing ones.
class AnalyzerPlayer {
public:
    virtual ~AnalyzerPlayer() = default;
    virtual bool isPlaying() const = 0;
    virtual bool isPrepared() const = 0;
    // The play reached the end of the media by itself (a sound track may end before the length
    // the media gives). Play would start it over.
    virtual bool isFinished() const = 0;
    virtual double time() const = 0;    // seconds
    virtual double length() const = 0;  // seconds
    // Empty when the player has nothing to play (a muxed stream leaves the sound player empty).
    virtual std::string url() const = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // The most recent `samples.size()` samples of `channel` of the sound output of track 0, oldest
    // first. The output is muted: the player never hears the analyzer's sound. Returns how far the
    // newest of them lies ahead of time(), in seconds of the video: a sound device takes samples
    // one buffer or more before they are heard, and time() is what is heard (headless, none).
    virtual double GetOutputData(std::span<float> samples, int channel) = 0;
};

}  // namespace korvane
