#pragma once
#include <string>

namespace korvane {

// A light reference to a video for the browse lists.
struct VideoConfig {
    std::string vid;
    std::string title;
    float sec = 0;          // video length in seconds
    std::string ugcBeatId;  // the community beat the entry points to, or empty

    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("vid", self.vid);
        visit("title", self.title);
        visit("sec", self.sec);
        visit("ugcBeatId", self.ugcBeatId);
    }
};

}  // namespace korvane
