#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Backend.h"
#include "engine/math/Vector2.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class GlRenderBackend;

// The player's backend: the SDL window with its OpenGL renderer, and SDL's events turned into
// Input each frame. Touch screens give real touches; the left mouse button is finger 0 (Began,
// Moved or Stationary while held, Ended where it was released). Keys are reported by their place
// on a US keyboard; Escape is the back key. Losing or gaining the window's focus is application
// focus, minimising and restoring it is application pause. Frames are paced to
// Application::targetFrameRate (besides the display's vertical sync). F11 and Alt+Enter toggle
// fullscreen and never reach Input. F3 shows and hides the frame-statistics overlay and never
// reaches the game. Game controllers are opened as they are attached and closed as they go, for
// rumble; the clipboard is SDL's.
class SdlAudioDevice;

class SdlBackend : public Backend {
public:
    explicit SdlBackend(const WindowOptions& options = {});
    ~SdlBackend() override;

    bool IsHeadless() const override { return false; }
    double RealtimeSeconds() override;
    void Attach(Runtime& runtime) override;
    void PollEvents(Runtime& runtime) override;
    void EndFrame(Runtime& runtime) override;
    bool QuitRequested() const override { return quit_; }

    void SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;
    int GamepadCount() const override { return static_cast<int>(gamepads_.size()); }
    void Rumble(float lowFrequency, float highFrequency, int durationMs) override;

    SdlWindow& window() { return *window_; }

    // Replays a recording in the window from the next frame on: `source` (a headless backend with
    // the recording's script and frame schedule, its clock started at the runtime's frame clock)
    // delivers the input and the application notifications and counts the frames' times; the
    // window's own input is dropped, except Escape, which stops the replay (replayStopped()).
    void SetReplaySource(Backend* source) { replay_ = source; }
    bool replayStopped() const { return replayStopped_; }
    double ClockSeconds() override { return replay_ ? replay_->ClockSeconds() : RealtimeSeconds(); }
    GlRenderBackend& renderer() { return *gl_; }

private:
    struct Finger {
        int id;
        Vector2 position;
        Vector2 lastPosition;
        bool began = false;
        bool ended = false;
        double lastChange = 0;
    };

    void Handle(const SDL_Event& e, Runtime& runtime);
    // Whether a key event belongs to the window (F11, Alt+Enter) and not to the game; toggles fullscreen.
    bool HandleWindowKey(const SDL_Event& e);
    void OpenGamepad(int deviceIndex);
    void CloseGamepad(int32_t instanceId);
    void UpdateSize();
    void UpdateTextInput();
    Vector2 FromWindow(float x, float y) const;  // window coordinates (top-left) to pixels (bottom-left)
    int FreeFingerId() const;
    void BuildTouches(double now);

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlAudioDevice> audio_;  // null when not even the dummy driver opens
    std::unique_ptr<GlRenderBackend> gl_;
    uint64_t startCounter_ = 0;
    double lastFrameEnd_ = 0;
    bool quit_ = false;
    Backend* replay_ = nullptr;
    bool replayStopped_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool textInputOn_ = false;

    // The mouse as finger 0.
    Vector2 mouse_;
    Vector2 mouseLastReported_;
    bool mouseHeld_ = false;
    // Presses (true) and releases (false) of the left button not reported yet, oldest first: one is
    // reported per frame, so a quick click or a release and press inside one frame keep every phase.
    std::deque<bool> mouseChanges_;
    bool mouseReported_ = false;  // finger 0 is down as the game last saw it
    double mouseLastChange_ = 0;

    // By SDL finger id. A system may give a lifted finger's id to the next touch at once: the lifted
    // one stays beside it until its Ended has been reported, so both touches keep every phase.
    std::multimap<int64_t, Finger> fingers_;

    // Open game controllers by joystick instance id.
    std::map<int32_t, _SDL_GameController*> gamepads_;
    // Keys pressed as window keys (SDL scancodes): their release is the window's too.
    std::set<int> windowKeysHeld_;
};

}  // namespace engine
