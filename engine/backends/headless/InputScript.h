#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

// Scripted input for the headless backend, and the replay format of a play: touches and keys at
// times in seconds of the simulated clock. One event per line:
//
//     # comment
//     1.500 touch 0 began 270 480      time, "touch", finger id, phase, x, y (pixels from bottom-left)
//     1.550 touch 0 moved 300 480
//     1.600 touch 0 ended 300 480
//     2.000 key Q down                 time, "key", key name (KeyCode names), down | up
//     2.100 focus off                  the window lost (on: gained) the focus; "pause on|off": the
//                                      application went to the background or came back
//     2.016 frame 0.016 video 1.98 playing
//                                      time, "frame", the frame's unscaled time, then each reading
//                                      of the video the play's clock took in it: "video", seconds,
//                                      playing | paused | stopped
//
// A finger stays down between its Began and its Ended: frames without an event for it report it as
// Stationary at its last position. Frame lines make a recorded run replayable frame by frame: the
// headless backend steps by their frame times (HeadlessBackend::SetFrameSchedule) and the play's
// clock takes their readings instead of its video's. Lines starting with "#" are comments (a
// recording keeps its own header there).
struct InputEvent {
    enum class Kind { Touch, Key, Focus, Pause };
    double time = 0;
    Kind kind = Kind::Touch;
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    KeyCode key = KeyCode::None;
    bool down = false;  // a key held; the focus gained; the application paused
};

// What a clock read of its video: the position, and whether the video was playing or paused.
struct VideoReading {
    float sec = 0;
    bool playing = false;
    bool paused = false;
};

// One recorded frame: when it started on the script's clock, its unscaled frame time, and the
// readings of the video taken in it, in order.
struct ScriptFrame {
    double time = 0;
    float frameSec = 0;
    std::vector<VideoReading> readings;
};

class InputScript {
public:
    std::vector<InputEvent> events;   // in time order
    std::vector<ScriptFrame> frames;  // in time order; none in a hand-written script

    // A touch that begins at `time` and ends `holdSeconds` later at the same place.
    void Tap(double time, Vector2 position, int fingerId = 0, double holdSeconds = 1.0 / 60);
    void TouchAt(double time, int fingerId, TouchPhase phase, Vector2 position);
    void Key(double time, KeyCode key, bool down);
    // An application notification: the focus gained or lost (Kind::Focus), paused or resumed (Kind::Pause).
    void Notify(double time, InputEvent::Kind kind, bool on);
    void SortByTime();
    // Every event and frame moved by `seconds`.
    void Shift(double seconds);

    std::string ToText() const;
    // Parses the text form; on a bad line returns nothing and sets `error` to a message naming the line.
    static std::optional<InputScript> Parse(const std::string& text, std::string* error);
    static std::optional<InputScript> Load(const std::string& path, std::string* error);

    static const char* KeyName(KeyCode key);
    static std::optional<KeyCode> KeyFromName(const std::string& name);
};

}  // namespace engine
