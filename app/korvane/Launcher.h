#pragma once
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace korvane::app {

// Options every command shares.
struct GlobalOptions {
    bool headless = false;
    std::string dataDir;
    int windowWidth = 540;  // the window's size in screen coordinates
    int windowHeight = 960;
};

// Initialises the application and makes the frame loop on the window backend, or on the headless
// one when asked (or when no display can be opened), with every scene and layout registered.
std::unique_ptr<engine::Runtime> StartEngine(const GlobalOptions& options);

}  // namespace korvane::app
