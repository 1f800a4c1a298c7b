#pragma once
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Korvane";
    int width = 540;  // in screen coordinates; the drawable may be larger on high-density screens
    int height = 960;
    bool resizable = true;
    bool vsync = true;
};

// The game window with its OpenGL 3.3 core context, current on the calling thread from
// construction to destruction. Starts SDL's video subsystem when it is not running.
// Throws std::runtime_error with SDL's message when no window or context can be made.
class SdlWindow {
public:
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void Swap();
    // The frame buffer's size in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    uint32_t id() const;
    SDL_Window* native() const { return window_; }
    // The OpenGL version and renderer texts, for the log.
    std::string glDescription() const;
    // Whether the window is on a screen someone looks at. SDL falls back to its offscreen driver when
    // there is no display (and tests ask for it): such a window draws, but nobody sees or clicks it.
    bool IsOnDisplay() const;
    // Fullscreen at the desktop's resolution (no mode change), or back to the window it was.
    // Returns false, with SDL's reason in the log, when the system refuses.
    [[nodiscard]] bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
