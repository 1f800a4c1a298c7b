#include "app/korvane/Launcher.h"

#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/app/StartupError.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "game/persistence/EJSaveData.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/SearchWebSceneBuilder.h"
#include "game/services/AudioVolumes.h"

namespace korvane::app {

namespace {

// The save store holds the data folder for the whole run. A second run waits for the first one here,
// before any window opens, and says so on stderr in every build: until the window is up there is no
// screen to keep log lines off, and the player may be looking at a terminal.
void OpenSaveStore() {
    const auto console = engine::Debug::consoleLevel();
    engine::Debug::ShowOnConsoleFrom(engine::LogLevel::Warning);
    std::string error;
    const bool opened = EJSaveData::OpenAndLock(&error);
    engine::Debug::SetConsoleLevel(console);
    if (!opened) throw engine::StartupError(error);
}

std::unique_ptr<engine::Runtime> MakeRuntime(const GlobalOptions& options, bool opensSaveStore) {
    engine::AppOptions app;
    app.dataDir = options.dataDir;
    app.headless = options.headless;
    engine::Application::Initialize(app);
    if (opensSaveStore) OpenSaveStore();
    if (!options.headless) {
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

std::unique_ptr<engine::Runtime> StartEngine(const GlobalOptions& options, bool opensSaveStore) {
    auto runtime = MakeRuntime(options, opensSaveStore);
    // Every scene and layout, whatever the command: any scene may load any other.
    RegisterScenes();
    SearchWebSceneBuilder::ConnectCommunity();
    AudioVolumes::ApplyStored();  // the player's volumes from the settings
    return runtime;
}

bool HasPlayerWindow(engine::Runtime& runtime) {
    auto* sdl = dynamic_cast<engine::SdlBackend*>(&runtime.backend());
    return sdl && sdl->window().IsOnDisplay();
}

}  // namespace korvane::app
