#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/scenes/GMXPlayfieldBuilder.h"
#include "game/session/Game.h"
#include "game/session/ScriptedPlayClock.h"
#include "game/sheet/Note.h"
#include "tests/support/HeadlessApp.h"

namespace korvane::test {

// The session settings a play starts with.
struct PlaySettings {
    Game::Mode mode = Game::Mode::AutoGenerate;
    Game::Level level = Game::Level::Normal;
    bool directTap = false;
    bool autoPlay = false;
    int userBeatSpeed = 1;
    std::string vid = "dQw4w9WgXcQ";
    bool analyzePlay = false;  // the play generates its sheet (hand it over with GameNotes::SetNotes)
};

// A whole grid play on the headless backend, driven by a scripted clock: the play scene's objects,
// the settings in a fresh save store, the tallies and the fever gauge armed as a play starts them.
// The progress follows the clock over `totalSec`.
class PlayfieldHarness {
public:
    explicit PlayfieldHarness(const PlaySettings& settings, double stepSeconds = 1.0 / 60.0, int screenWidth = 540,
                              int screenHeight = 960);
    ~PlayfieldHarness();

    // Builds the scene, runs its first frame, initialises the playfield with the sheet and starts the
    // clock at `fromSec`.
    void Start(std::string_view csvNotes, float fromSec = 0, float videoLength = 0, float totalSec = 120);
    void Start(const std::vector<Note>& sheet, float fromSec = 0, float videoLength = 0, float totalSec = 120);

    HeadlessApp& app() { return *app_; }
    ScriptedPlayClock& clock() { return *clock_; }
    GMXNotes& notes() { return *objects_.gmxNotes; }
    Game& game() { return *objects_.game; }
    ResultPoints& points() { return *objects_.game->resultPoints; }
    const GMXPlayfieldBuilder::Objects& objects() const { return objects_; }

    int finishCount = 0;
    int gameOverCount = 0;
    int missesAtGameOver = -1;

    void RunFrames(int count) { app_->RunFrames(count); }
    // Runs frames until the play clock has reached `sec` (within a millisecond).
    void RunUntilSec(float sec, int maxFrames = 100000);
    // Touches the screen in the next frame and lifts the finger in the frame after.
    void TapNextFrame(Vector2 screen, int fingerId = 0);
    // Runs until the frame before the play clock reaches `sec`, then touches so that the touch is seen
    // in the frame that reaches it.
    void TapAtSec(float sec, Vector2 screen, int fingerId = 0);
    // The screen position of a cell now.
    Vector2 CellOnScreen(int x, int y) const;
    static Vector2 ScreenCentre();

    // A sheet: entries, then the Terminate at `endMs`.
    static std::vector<Note> Sheet(std::vector<Note> entries, int endMs);
    static Note Tap(int ms, int x, int y, int lvl = 0);
    static Note Entry(Note::Type type, int ms, int x = 0, int y = 0, int lvl = 0, int meta = 0);

private:
    std::unique_ptr<HeadlessApp> app_;
    ScriptedPlayClock* clock_ = nullptr;
    GMXPlayfieldBuilder::Objects objects_;
    float totalSec_ = 120;
    bool analyzePlay_ = false;
};

}  // namespace korvane::test
