#pragma once
#include "engine/backends/sdl/GlRenderBackend.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace korvane::test {

// An offscreen OpenGL window of `width` x `height` that draws a headless runtime's frames while it
// lives (UiSystem::CaptureNextFrame takes a picture of one).
class OffscreenGl {
public:
    explicit OffscreenGl(engine::Runtime& runtime, int width = 540, int height = 960)
        : window_(Options(width, height)) {
        gl_.SetFramebufferSize(window_.drawableWidth(), window_.drawableHeight());
        engine::UiSystem::Install(runtime, &gl_);
    }
    ~OffscreenGl() { engine::UiSystem::ForgetBackend(&gl_); }
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

private:
    static engine::WindowOptions Options(int width, int height) {
        engine::WindowOptions options;
        options.width = width;
        options.height = height;
        options.vsync = false;
        options.resizable = false;
        return options;
    }
    engine::SdlWindow window_;
    engine::GlRenderBackend gl_;
};

}  // namespace korvane::test
