#include "app/korvane/Launcher.h"

#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"

namespace korvane::app {

std::unique_ptr<engine::Runtime> StartEngine(const GlobalOptions& options) {
    engine::AppOptions app;
    app.dataDir = options.dataDir;
    app.headless = options.headless;
    engine::Application::Initialize(app);
    return std::make_unique<engine::Runtime>(std::make_unique<engine::HeadlessBackend>());
}

}  // namespace korvane::app
