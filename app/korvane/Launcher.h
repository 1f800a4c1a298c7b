#pragma once
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace korvane::app {

// Options every command shares.
struct GlobalOptions {
    bool headless = false;
    std::string dataDir;
    // The window's size in screen coordinates: landscape, as desktop screens are (the play keeps its
    // playfield's shape and puts the HUD beside it; a headless run keeps its own 540 x 960 screen).
    int windowWidth = 1280;
    int windowHeight = 720;
};

// Initialises the application, opens and locks the save store (unless told not to: a job that
// saves nothing opens it at its first use), and makes the frame loop on the window backend, or on
// the headless one when asked (or when no display can be opened), with every scene and layout
// registered. Throws engine::StartupError when the run must not start (main() reports it and exits
// with 1).
std::unique_ptr<engine::Runtime> StartEngine(const GlobalOptions& options, bool opensSaveStore = true);

// Whether the run has a window on a display that a player sees and clicks: not the headless backend,
// and not SDL's offscreen driver, which SDL falls back to without a display (a screenshot still
// works there, a play that waits for a click never ends).
bool HasPlayerWindow(engine::Runtime& runtime);

}  // namespace korvane::app
