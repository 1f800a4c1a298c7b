#pragma once
#include <functional>
#include <optional>

#include "engine/backends/headless/InputScript.h"
#include "game/session/ReplayFile.h"

namespace korvane {

// What a replay gives the play in place of the live one: the seeds of the effect generators when
// the video starts, and each frame's recorded readings of the video in the order the clock takes
// them. Set by `korvane replay`; the play scene's builder routes the clock's seams here.
class ReplayPlayback {
public:
    // The replay running, or none (a live play).
    static inline const ReplayFile* replay = nullptr;
    // The recorded frame the current frame runs (the headless backend's schedule), or none.
    static inline std::function<const engine::ScriptFrame*()> currentFrame;

    // The seeds of a play that starts now: the replay's, or fresh ones; applied to the shared Rand
    // and to ExRand.
    static ReplaySeeds SeedPlay();
    // In a replay of a window play, replaces the clock's reading with the recorded one of this
    // frame (the clock takes them in the order it took them live); a live play is left alone.
    static void TakeReading(engine::VideoReading& reading);
    // Readings the clock asked for that the recording did not have: the replay has left the play.
    static inline int missingReadings = 0;

private:
    static inline int frameCount_ = -1;  // the frame whose readings are being taken
    static inline size_t next_ = 0;
};

}  // namespace korvane
