#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Application.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Runtime.h"
#include "tests/support/TempDir.h"

namespace korvane::test {

// A test with a real SDL window (the offscreen driver in `make test`) driven by the engine's frame
// loop, its data folder a fresh temporary one. Tests push SDL events (tests/support/SdlEvents.h)
// and run frames.
class SdlWindowTest : public ::testing::Test {
public:
    // A small upright window without vsync, so frames run as fast as the test steps them.
    static engine::WindowOptions DefaultWindow() {
        engine::WindowOptions window;
        window.width = 320;
        window.height = 480;
        window.vsync = false;
        return window;
    }

protected:
    explicit SdlWindowTest(engine::WindowOptions window = DefaultWindow()) {
        engine::AppOptions options;
        options.dataDir = dir.str();
        engine::Application::Initialize(options);
        auto backend = std::make_unique<engine::SdlBackend>(window);
        sdl = backend.get();
        runtime = std::make_unique<engine::Runtime>(std::move(backend));
    }

    TempDir dir;
    engine::SdlBackend* sdl = nullptr;
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace korvane::test
