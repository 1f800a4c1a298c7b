#include "app/korvane/Launcher.h"

#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/scenes/Scenes.h"

namespace korvane::app {

namespace {

std::unique_ptr<engine::Runtime> MakeRuntime(const GlobalOptions& options) {
    engine::AppOptions app;
    app.dataDir = options.dataDir;
    app.headless = options.headless;
    engine::Application::Initialize(app);
    if (!options.headless) {
        // The save store holds the data folder for the whole run: a second window run waits for the
        // first one here, with a line on stderr, rather than behind a window that does not answer.
        (void)EJSaveData::ContainsKey(SaveKey::vid);
        try {
            engine::WindowOptions window;
            window.width = options.windowWidth;
            window.height = options.windowHeight;
            return std::make_unique<engine::Runtime>(std::make_unique<engine::SdlBackend>(window));
        } catch (const std::runtime_error& e) {
            engine::Debug::LogWarning(std::string("no window, running headless: ") + e.what());
        }
    }
    return std::make_unique<engine::Runtime>(std::make_unique<engine::HeadlessBackend>());
}

}  // namespace

std::unique_ptr<engine::Runtime> StartEngine(const GlobalOptions& options) {
    auto runtime = MakeRuntime(options);
    // Every scene and layout, whatever the command: any scene may load any other.
    RegisterScenes();
    return runtime;
}

bool HasPlayerWindow(engine::Runtime& runtime) {
    auto* sdl = dynamic_cast<engine::SdlBackend*>(&runtime.backend());
    return sdl && sdl->window().IsOnDisplay();
}

}  // namespace korvane::app
