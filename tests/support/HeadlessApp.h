#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Runtime.h"
#include "tests/support/TempDir.h"

namespace korvane::test {

// A headless engine for one test: a fresh temporary data folder, the application initialised on it,
// and a Runtime on the headless backend at 60 frames per second.
class HeadlessApp {
public:
    explicit HeadlessApp(double stepSeconds = 1.0 / 60.0, int screenWidth = 540, int screenHeight = 960,
                         const std::string& language = "en_US.UTF-8");

    engine::Runtime& runtime() { return *runtime_; }
    engine::HeadlessBackend& backend() { return *backend_; }
    const TempDir& dataDir() const { return dataDir_; }

    void RunFrames(int count) { runtime_->RunFrames(count); }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) { return runtime_->RunUntil(done, maxFrames); }
    // The same with `pause` of real time after each frame: the headless loop never waits, so work on
    // other threads (the web worker) gets that time to finish.
    bool RunUntilWithPauses(const std::function<bool()>& done, int maxFrames, std::chrono::milliseconds pause) {
        for (int i = 0; i < maxFrames; ++i) {
            RunFrames(1);
            if (done()) return true;
            std::this_thread::sleep_for(pause);
        }
        return false;
    }

private:
    TempDir dataDir_;
    engine::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace korvane::test
