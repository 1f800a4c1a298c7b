#pragma once

namespace engine {

class Runtime;

// What drives the frame loop: the SDL window for players, or the headless simulated clock.
class Backend {
public:
    virtual ~Backend() = default;

    virtual bool IsHeadless() const = 0;
    // Monotonic seconds since the backend started; the headless backend's is simulated.
    virtual double RealtimeSeconds() = 0;
    // Called once when the runtime is ready (registers hooks, opens devices).
    virtual void Attach(Runtime& /*runtime*/) {}
    // Start of a frame: this frame's input into Input, application pause and focus changes to the runtime.
    virtual void PollEvents(Runtime& runtime) = 0;
    // Draws the frame (after the render hooks).
    virtual void Render(Runtime& /*runtime*/) {}
    // End of a frame: swap and frame pacing.
    virtual void EndFrame(Runtime& /*runtime*/) {}
    virtual bool QuitRequested() const { return false; }
};

}  // namespace engine
