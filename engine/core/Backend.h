#pragma once
#include <string>

namespace engine {

class Runtime;

// What drives the frame loop: the SDL window for players, or the headless simulated clock.
class Backend {
public:
    virtual ~Backend() = default;

    virtual bool IsHeadless() const = 0;
    // Monotonic seconds since the backend started; the headless backend's is simulated.
    virtual double RealtimeSeconds() = 0;
    // The seconds the frame loop counts its frames by: the real ones, unless the backend replays
    // recorded frames (their recorded times instead). Pacing keeps to RealtimeSeconds.
    virtual double ClockSeconds() { return RealtimeSeconds(); }
    // Called once when the runtime is ready (registers hooks, opens devices).
    virtual void Attach(Runtime& /*runtime*/) {}
    // Start of a frame: this frame's input into Input, application pause and focus changes to the runtime.
    virtual void PollEvents(Runtime& runtime) = 0;
    // Draws the frame (after the render hooks).
    virtual void Render(Runtime& /*runtime*/) {}
    // End of a frame: swap and frame pacing.
    virtual void EndFrame(Runtime& /*runtime*/) {}
    virtual bool QuitRequested() const { return false; }

    // The system clipboard's text (UTF-8); empty when it holds no text. A backend without a
    // clipboard (the benchmarks' bare loops) keeps nothing.
    virtual void SetClipboardText(const std::string& /*text*/) {}
    virtual std::string GetClipboardText() { return {}; }

    // Gamepads attached now; none without a gamepad subsystem.
    virtual int GamepadCount() const { return 0; }
    // Runs both rumble motors of every attached gamepad, each strength from 0 (still) to 1 (full),
    // for durationMs; a new call replaces the running one.
    virtual void Rumble(float /*lowFrequency*/, float /*highFrequency*/, int /*durationMs*/) {}
};

}  // namespace engine
