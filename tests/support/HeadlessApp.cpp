/*
 * Initialises the application on the fixture's temporary folder, then builds a Runtime on a
 * headless backend.
 */
#include "tests/support/HeadlessApp.h"

namespace korvane::test {

HeadlessApp::HeadlessApp(double stepSeconds, int screenWidth, int screenHeight, const std::string& language) {
    engine::AppOptions options;
    options.dataDir = dataDir_.str();
    options.headless = true;
    options.language = language;
    engine::Application::Initialize(options);
    auto backend = std::make_unique<engine::HeadlessBackend>(stepSeconds, screenWidth, screenHeight);
    // Taken before the move, which leaves `backend` null; the runtime owns the object from then
    // on.
    backend_ = backend.get();
    runtime_ = std::make_unique<engine::Runtime>(std::move(backend));
}

}  // namespace korvane::test
