#pragma once
#include <functional>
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
// renders N frames and saves the last as a PNG, then exits; `--window-size WxH` sizes the window;
// `--stats FILE` writes every frame's times to FILE (see engine::FrameStatsFile).
struct WindowJobOptions {
    std::string scene;
    std::string screenshot;
    int frames = 10;
    std::string stats;
};

void AddWindowOptions(CLI::App& cli, WindowJobOptions& options, GlobalOptions& global);
// Loads the scene (the title screen when none is named) and runs the window, or takes the
// screenshot. Returns the exit code: 1 when the run has no window to show it in (headless).
int RunWindow(engine::Runtime& runtime, const WindowJobOptions& options);
// Runs `run` (a window run: it returns the exit code) with the --stats file written while it runs;
// 2 when the file cannot be opened or the run has no window, 1 when a line could not be written.
int RunWithFrameStats(engine::Runtime& runtime, const WindowJobOptions& options, const std::function<int()>& run);
// Runs `options.frames` frames of whatever is loaded and saves the last one as `options.screenshot`.
int TakeScreenshot(engine::Runtime& runtime, const WindowJobOptions& options);

}  // namespace korvane::app
