/*
 * Opens an SDL window with an OpenGL 3.3 core context and passes swaps, size queries and
 * fullscreen changes on to SDL. The constructor either leaves both handles valid and the context
 * current or throws, so the other methods use them unchecked. Opening, swapping and closing each
 * keep a DriverAllocations alive for their whole scope.
 */
#include "engine/backends/sdl/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>

#include "engine/backends/sdl/DriverAllocations.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

[[noreturn]] void Fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options) {
    DriverAllocations driver;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("SDL video does not start");
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        Fail("the window cannot be opened");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // The destructor does not run when a constructor throws, so the window is released by
        // hand.
        SDL_DestroyWindow(window_);
        Fail("no OpenGL 3.3 core context");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The interval applies to the current context, hence after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
}

SdlWindow::~SdlWindow() {
    DriverAllocations driver;
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // SDL's video stays initialised until the process ends: shutting it down unloads the GL
    // driver, whose allocations then show as leaks from an unknown module, and a later window
    // would load it all again.
}

void SdlWindow::Swap() {
    DriverAllocations driver;
    SDL_GL_SwapWindow(window_);
}

// In pixels, which may be more than the requested width on a high-DPI display.
int SdlWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// The three named drivers show nothing on a screen; a null name means that video is not
// initialised.
bool SdlWindow::IsOnDisplay() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    return name != "offscreen" && name != "dummy" && name != "evdev";
}

bool SdlWindow::SetFullscreen(bool fullscreen) {
    // The desktop mode keeps the display's resolution, and 0 returns to a normal window.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) return true;
    Debug::LogWarning(std::string("the window cannot ") + (fullscreen ? "go fullscreen: " : "leave fullscreen: ") +
                      SDL_GetError());
    return false;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test also holds for the mode set above.
bool SdlWindow::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

uint32_t SdlWindow::id() const { return SDL_GetWindowID(window_); }

std::string SdlWindow::glDescription() const {
    auto text = [](GLenum name) {
        // glGetString gives null on an error, which becomes a question mark.
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + ", " + text(GL_RENDERER);
}

}  // namespace engine
