/*
 * Adds the window options to the command line and runs the jobs they describe. AddWindowOptions
 * fills the option structs during the parse; RunWindow later checks the scene name and the
 * backend, loads the scene and either runs the loop or takes a screenshot. RunWithFrameStats wraps
 * whichever of these is run and records its frames when a stats file is named. The functions
 * report failures on stderr and return the process's exit code, so a caller can hand it straight
 * back.
 */
#include "app/korvane/WindowJob.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/korvane/Launcher.h"
#include "engine/core/FrameStatsFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Picture.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/TitleSceneBuilder.h"

namespace korvane::app {

namespace {

// "A, B and C".
std::string SceneList() {
    const std::vector<std::string> names = engine::SceneManager::RegisteredNames();
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        // The last name gets " and ", the others after the first a comma: with three names, i = 1
        // adds ", " and i = 2 adds " and ".
        if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    return list.empty() ? "none" : list;
}

}  // namespace

// CLI11 writes into options and global while it parses, so both must outlive the parse.
void AddWindowOptions(CLI::App& cli, WindowJobOptions& options, GlobalOptions& global) {
    cli.add_option_function<std::string>(
           "--window-size",
           [&global](const std::string& text) {
               int w = 0, h = 0;
               char x = 0;
               // "1280x720" fills all three fields: 1280, 'x' and 720. "1280" alone fills one and
               // "1280*720" has the wrong separator, so both are refused, as is a side outside 16
               // to 8192. CLI11 reports the thrown error as it does its own parse errors.
               if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 16 || h < 16 || w > 8192 ||
                   h > 8192)
                   throw CLI::ValidationError("--window-size", "expected WIDTHxHEIGHT, for example 1280x720");
               // Reached only when the whole size is valid, so a refused one leaves the defaults
               // untouched.
               global.windowWidth = w;
               global.windowHeight = h;
           },
           "The window's size (default 1280x720)")
        ->type_name("WxH");
    // The name is not checked here, because the scenes are registered only when the engine starts;
    // RunWindow checks it.
    cli.add_option("--scene", options.scene, "Open this scene (for example UIGallery) in the window")
        ->type_name("NAME");
    cli.add_option("--screenshot", options.screenshot, "Render --frames frames, save the last as this PNG, and exit")
        ->type_name("FILE");
    cli.add_option("--stats", options.stats,
                   "Write every frame's number, start, frame time, main-thread CPU time and lateness to this "
                   "file (a window run)")
        ->type_name("FILE");
    // At least 1, which TakeScreenshot relies on when it subtracts the captured frame.
    cli.add_option("--frames", options.frames, "Frames to render before the screenshot (default 10)")
        ->check(CLI::PositiveNumber);
}

int RunWindow(engine::Runtime& runtime, const WindowJobOptions& options) {
    const std::string scene = options.scene.empty() ? std::string(TitleSceneBuilder::sceneName) : options.scene;
    if (!engine::SceneManager::IsRegistered(scene)) {
        std::fprintf(stderr, "korvane: there is no scene named \"%s\" (the scenes are %s)\n", scene.c_str(),
                     SceneList().c_str());
        // 2 stands for a wrong argument, while the missing display below returns 1.
        return 2;
    }
    // A window that no display shows cannot be played: say so instead of running for ever unseen.
    if (runtime.backend().IsHeadless() && options.screenshot.empty()) {
        std::fprintf(stderr,
                     "korvane: the game window needs a display and this run has none (--headless was given, or "
                     "neither DISPLAY nor WAYLAND_DISPLAY is set, or no window could be opened there); korvane play "
                     "VIDEO --headless plays without one, korvane --help lists the commands\n");
        return 1;
    }
    engine::SceneManager::LoadScene(scene);
    // A headless run that asks for a screenshot gets this far, and is turned down by the stats
    // check or by TakeScreenshot, each with its own message.
    return RunWithFrameStats(runtime, options, [&] {
        return options.screenshot.empty() ? runtime.Run() : TakeScreenshot(runtime, options);
    });
}

int RunWithFrameStats(engine::Runtime& runtime, const WindowJobOptions& options, const std::function<int()>& run) {
    if (options.stats.empty()) return run();
    // The simulated clock's frames take no time worth recording.
    if (runtime.backend().IsHeadless()) {
        std::fprintf(stderr,
                     "korvane: --stats records the frames of a window run: drop --headless "
                     "(SDL_VIDEODRIVER=offscreen draws one without a display)\n");
        return 2;
    }
    engine::FrameStatsFile file;
    std::string error;
    if (!file.Open(options.stats, &error)) {
        std::fprintf(stderr, "korvane: --stats: %s\n", error.c_str());
        return 2;
    }
    // Following starts before run, so the frames are recorded from the first one run draws.
    file.Follow(runtime.frameStats());
    const int code = run();
    if (!file.Close(&error)) {
        std::fprintf(stderr, "korvane: --stats: %s\n", error.c_str());
        // A failed write turns a successful run into 1 but never hides the run's own failure: 0
        // becomes 1, 2 stays 2.
        return code == 0 ? 1 : code;
    }
    return code;
}

int TakeScreenshot(engine::Runtime& runtime, const WindowJobOptions& options) {
    if (runtime.backend().IsHeadless()) {
        std::fprintf(stderr, "korvane: screenshots need a window (set SDL_VIDEODRIVER=offscreen without a display)\n");
        return 1;
    }
    // All frames but the last run without a capture: with the default of 10, nine run here and the
    // tenth is captured below.
    runtime.RunFrames(options.frames - 1);
    std::optional<engine::Picture> picture;
    // The request must come before the frame it is meant for. The callback writes to a local by
    // reference, so that frame has to run before this function returns.
    engine::UiSystem::CaptureNextFrame([&](std::optional<engine::Picture> p) { picture = std::move(p); });
    runtime.RunFrame();
    // Without a scene the frame is the empty window: a black picture is no screenshot of anything.
    if (engine::SceneManager::activeSceneName().empty()) {
        std::fprintf(stderr,
                     "korvane: --screenshot has nothing to draw: open a scene with --scene NAME (%s), or take it "
                     "of a play with korvane play VIDEO --screenshot FILE\n",
                     SceneList().c_str());
        // Returning before SavePng means that no file is written for an empty window.
        return 1;
    }
    // An empty picture means the capture gave nothing; it is tested first, so SavePng is not
    // called on it, and both failures share one message.
    if (!picture || !picture->SavePng(options.screenshot)) {
        std::fprintf(stderr, "korvane: cannot write the screenshot %s\n", options.screenshot.c_str());
        return 1;
    }
    return 0;
}

}  // namespace korvane::app
