#pragma once

namespace engine {
class VideoPlayer;
}

namespace korvane {

class StreamPlayer;

// Which of a stream player's two engine players tells the more precise time: the sound player
// while it plays (its clock is the sound the listener hears), otherwise the picture player.
class YoutubePlayerExtension {
public:
    static engine::VideoPlayer* GetPrecisePlayer(const StreamPlayer* player);
    // Current time and length of the precise player, seconds; 0 without a player.
    static double Time(const StreamPlayer* player);
    static double TotalTime(const StreamPlayer* player);
};

}  // namespace korvane
