#pragma once
#include <string>

namespace CLI {
class App;
}

namespace engine {
class Runtime;
}

namespace korvane::app {

struct GlobalOptions;

// `--scene NAME` opens that scene instead of the title screen; `--screenshot FILE --frames N`
// renders N frames and saves the last as a PNG, then exits; `--window-size WxH` sizes the window.
struct WindowJobOptions {
    std::string scene;
    std::string screenshot;
    int frames = 10;
};

void AddWindowOptions(CLI::App& cli, WindowJobOptions& options, GlobalOptions& global);
// Loads the scene and runs the window (or takes the screenshot). Returns the exit code.
int RunWindow(engine::Runtime& runtime, const WindowJobOptions& options);

}  // namespace korvane::app
