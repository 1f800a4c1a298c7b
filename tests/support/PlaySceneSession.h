#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/backends/headless/InputScript.h"
#include "game/session/Game.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TestDriver.h"

namespace korvane::test {

// A whole play on the real play scene, headless: the demo video, a sheet stored as its record's
// sheet, the session settings a play from level selection leaves, and the loading panel's play
// button pressed once the video is ready. The save store is fresh and is forgotten at the end.
class PlaySceneSession {
public:
    struct Options {
        std::string vid = "korvDemo001";
        std::string sheet;  // stored as the record's sheet; empty: the play generates one
        Game::Level level = Game::Level::Normal;
        bool directTap = false;
        bool autoPlay = false;
        float speed = 1.0f;
        int screenWidth = 540, screenHeight = 960;
        std::string language = "en_US.UTF-8";
    };

    explicit PlaySceneSession(const Options& options);
    ~PlaySceneSession();

    HeadlessApp& app() { return *app_; }
    TestDriver& driver() { return *driver_; }

    // Asks for the play scene (it loads in the next frame), leaving the loading panel to the test.
    void Load();
    // Loads the play scene and runs until the video has started (play pressed); false if it did not
    // within `maxFrames`.
    bool Start(int maxFrames = 600);
    bool RunUntil(const std::function<bool()>& done, int maxFrames) { return app_->RunUntil(done, maxFrames); }
    // Runs until the play clock has reached `sec`.
    bool RunUntilSec(float sec, int maxFrames = 20000);
    // Replays an input script from now on, its times counted from the start of the video as `korvane
    // play --input` counts them, placed by the play clock. Call once the play clock runs steadily
    // (a few frames into the play), before the script's first event.
    void Replay(engine::InputScript script);
    // Touches anywhere in the next frame and lifts the finger in the frame after.
    void TapNextFrame(int fingerId = 0);
    bool ResultShown() const;

    // A sheet text of taps on cell (1, 1) at the given times (ms), with its Terminate at `endMs`.
    static std::string TapSheet(const std::vector<int>& tapMs, int endMs);

private:
    std::unique_ptr<HeadlessApp> app_;
    std::unique_ptr<TestDriver> driver_;
    Options options_;
};

}  // namespace korvane::test
