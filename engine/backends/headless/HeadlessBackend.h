#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/InputScript.h"
#include "engine/core/Backend.h"

namespace engine {

// Drives the frame loop on a simulated clock: every frame advances real and game time by a fixed
// step and nothing ever sleeps, so a run is reproducible to the bit. Input comes from a script and
// from calls made by tests; rendering goes to whatever render hooks are registered (the null
// renderer keeps a draw list).
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double stepSeconds = 1.0 / 60.0, int screenWidth = 540, int screenHeight = 960);

    bool IsHeadless() const override { return true; }
    // Frame n (from 1) starts at (n - 1) steps; after a frame schedule the frames follow its times.
    double RealtimeSeconds() override;
    // Hooks the user interface and rendering in, drawing into a null render backend.
    void Attach(Runtime& runtime) override;
    void PollEvents(Runtime& runtime) override;

    double step() const { return step_; }
    void SetStep(double stepSeconds) { step_ = stepSeconds; }
    void SetScreenSize(int width, int height);

    // Events whose time has come are applied at the start of a frame, one phase change per finger
    // (or key) per frame: a touch that begins and ends in the same frame ends in the next one.
    void SetScript(InputScript script);
    void AddEvents(const InputScript& more);
    // Runs the next frames as recorded: each one lasts its `frameSec` (the frame time the runtime
    // sees, to the bit), and takes the script's events up to its `time` (the script's clock); the
    // fixed step goes on after the last one.
    void SetFrameSchedule(std::vector<ScriptFrame> frames);
    // Counts on from `seconds` (instead of from its frame count): a backend that hands its frames
    // to this one mid-run keeps its clock going.
    void StartClockAt(double seconds) { scheduledNow_ = seconds; }
    // The recorded frame the current frame runs, or none.
    const ScriptFrame* scheduledFrame() const { return current_ ? &*current_ : nullptr; }
    // Input for the next frame, whatever the clock says.
    void Touch(int fingerId, TouchPhase phase, Vector2 position);
    void Key(KeyCode key, bool down);
    void Text(std::string text) { pendingText_ += std::move(text); }

    // Application notifications, delivered at the start of the next frame when they change.
    void SetPaused(bool paused) { pendingPause_ = paused; }
    void SetFocused(bool focused) { pendingFocus_ = focused; }

    // The clipboard is this backend's own memory.
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string GetClipboardText() override { return clipboard_; }

    // Simulated gamepads (none at first). A rumble that reaches at least one is recorded, in order.
    struct RumbleCall {
        float lowFrequency;
        float highFrequency;
        int durationMs;
    };
    void SetGamepadCount(int count) { gamepadCount_ = count; }
    int GamepadCount() const override { return gamepadCount_; }
    void Rumble(float lowFrequency, float highFrequency, int durationMs) override;
    const std::vector<RumbleCall>& rumbles() const { return rumbles_; }

private:
    struct Finger {
        Vector2 position;
        TouchPhase phase;
        double lastChange;
    };
    void ApplyDue(double now);
    void BuildTouches(double now);

    double step_;
    long long frameIndex_ = -1;
    std::deque<ScriptFrame> schedule_;
    std::optional<ScriptFrame> current_;
    std::optional<double> scheduledNow_;  // the clock once a schedule has run: frames add their times
    bool started_ = false;
    std::deque<InputEvent> due_;     // script events not yet applied, in time order
    std::deque<InputEvent> direct_;  // events from tests for the next frame
    std::map<int, Finger> fingers_;
    std::map<int, InputEvent> thisFrame_;  // the one touch change per finger applied this frame
    std::string pendingText_;
    std::optional<bool> pendingPause_, pendingFocus_;
    bool paused_ = false, focused_ = true;
    std::string clipboard_;
    int gamepadCount_ = 0;
    std::vector<RumbleCall> rumbles_;
};

}  // namespace engine
