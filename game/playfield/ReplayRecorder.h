#pragma once
#include <functional>
#include <string>

#include "engine/backends/headless/InputScript.h"
#include "game/Engine.h"
#include "game/session/ReplayFile.h"

namespace korvane {

class TubePlayer;

// Records the play of its scene into `<data>/replays` once it reaches its result, or as far as it
// went when it is left before (PlayGameScene::onLeavingPlay): from the first
// frame after the video started, the touches and keys the backend delivered (before the keyboard
// becomes touches), and in a window each frame's time and the clock's readings of the video, under
// a header with what the play started from (ReplayFile). Plays whose notes play themselves, and
// replays, are not recorded.
class ReplayRecorder : public Behaviour {
public:
    static inline ReplayRecorder* I = nullptr;

    TubePlayer* tube = nullptr;  // the play's clock: its adjustment and device offset at the start
    // Frame lines in a headless run too (a benchmark measures what a window play records).
    bool framesWhenHeadless = false;
    // Called with the path of each replay written (or with the error).
    static inline std::function<void(const std::string& path)> onStored;

    // The video has started with these seeds at `speed`: recording begins with the next frame.
    void Begin(const ReplaySeeds& seeds, float speed);
    // A reading of the video the clock took (kept for a window play).
    void NoteReading(const engine::VideoReading& reading);
    // The recording so far.
    const ReplayFile& file() const { return file_; }

    void Awake() override;
    void OnDestroy() override;
    // Going to the background and back pauses a play: the notifications are part of its input.
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    void RecordFrame();
    void StoreAtResult();
    // The play is left before its result: what was played so far.
    void StoreUnfinished();
    void Store();

    ReplayFile file_;
    engine::InputScript notifications_;  // delivered before the frame they came in has started
    bool pending_ = false;
    bool recording_ = false;
    bool stored_ = false;
    double originSec_ = 0;  // the start of the first recorded frame
    int frameHook_ = 0, endHook_ = 0;
};

}  // namespace korvane
