#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/backends/headless/InputScript.h"
#include "game/Engine.h"

namespace engine {
class HeadlessBackend;
class Runtime;
}  // namespace engine

namespace korvane {

// Plays a play for someone who cannot press its buttons: presses the loading panel's play button as
// soon as it is offered, replays an input script from that moment, and (headless) watches the play
// until it ends: at the result screen, at a game over nobody continues, when the video cannot be
// prepared, or when the play overruns its length. A run driven by it always ends.
class PlayPilot {
public:
    // A headless play gives up when the video has not started after this much real time (sooner
    // when the video cannot be played at all). The wait is for what runs outside the simulated
    // clock (yt-dlp, the decoder opening the streams), which takes the same real time however fast
    // the headless frames run.
    static constexpr float prepareLimitSec = 60;
    // A headless play with an input script leaves the game-over panel this long for the script to continue.
    static constexpr float gameOverWaitSec = 15;
    // Time a play may run beyond its length (the sheet's or the video's, at its speed) before it
    // counts as stuck: the get-ready countdown, a short pause, the frames around the end.
    static constexpr float overrunMarginSec = 30;

    enum class Ending {
        Result,          // the result screen opened and the play was recorded
        ResultNotSaved,  // the result screen opened but the record could not be stored
        GameOver,        // a game over nobody continued
        NotPrepared,     // the video did not start within prepareLimitSec
        Overran,         // the play went on past its length and margin
        Left,            // the play was left to the hub (its caller reports it)
    };
    struct Outcome {
        Ending ending = Ending::Result;
        bool finished = false;  // the play reached its result screen
        std::string reason;     // why a play that failed ended, for the player
    };

    struct Options {
        float speed = 1.0f;  // the play button pressed: 1 or 0.5
        // Watch the play to its end on the simulated clock; without, only the play button is pressed
        // (a screenshot of a play in a window).
        engine::HeadlessBackend* headless = nullptr;
        // Replayed from the press of the play button on (headless only).
        std::optional<engine::InputScript> script;
        // Watch a play in a window to its end as well (a run that starts itself and ends at the result).
        bool watch = false;
        // A window replay: the headless backend that takes the script (and its frames) at the
        // press, for the window to deliver from then on.
        engine::HeadlessBackend* windowInput = nullptr;
    };

    explicit PlayPilot(Options options) : options_(std::move(options)) {}

    // Called once, when the play ends; nothing more is done afterwards.
    std::function<void(const Outcome&)> onEnd;
    // Called right after the play button was pressed and the script handed over.
    std::function<void()> onPressed;

    // Steps the pilot once per frame, after the frame's updates and main-thread callbacks.
    void Attach(engine::Runtime& runtime);
    // One frame of the pilot (Attach calls it).
    void Step();
    // Ends the play from outside (it was left to the hub); later frames do nothing.
    void End(const Outcome& outcome);
    bool ended() const { return ended_; }

    // The simulated seconds after the press of the play button that a play of `lengthSec` at `speed`
    // may last, with `gameOvers` continued game overs (each one waits for its continue, rewinds the
    // video and counts down).
    static float RunLimitSec(float lengthSec, float speed, int gameOvers);

private:
    void PressPlay();
    void Watch();
    // The longer of the loaded sheet and the video, as far as either is known; 1 to 1200 s.
    static float PlayLengthSec();

    // Real seconds since the pilot was attached: the preparation's clock.
    double WaitedSec() const;

    Options options_;
    std::chrono::steady_clock::time_point attachedAt_ = std::chrono::steady_clock::now();
    bool ended_ = false;
    float pressedAt_ = -1;      // real time of the press, -1 before
    float lengthSec_ = 0;       // the play's length, taken at the press
    float gameOverSince_ = -1;  // real time the open game-over panel appeared
};

}  // namespace korvane
