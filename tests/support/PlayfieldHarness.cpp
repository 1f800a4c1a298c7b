/*
 * Sets up and steps a grid play on a headless app. The constructor puts the settings into the
 * static save store, and Start then builds the scene, hands it the clock, the gauge callbacks and
 * the sheet, and sets the clock going. The run and tap helpers step frames and read that clock, so
 * they need Start to have run. Touches go in through the backend, and the results come back
 * through the counters that the callbacks raise.
 */
#include "tests/support/PlayfieldHarness.h"

#include <stdexcept>

#include "engine/app/Screen.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/playfield/GMXNotes.h"
#include "game/scenes/Scenes.h"
#include "game/session/FeverGauge.h"
#include "game/session/GameBehaviour.h"
#include "game/session/MultiTouch.h"

namespace korvane::test {

namespace {

// Play progress over a fixed total, as the session controller keeps it.
class ProgressFromClock : public Behaviour {
public:
    float totalSec = 120;
    void Update() override {
        // Clamped, so 30 s of 120 gives 0.25 and a clock past the total stays at 1.
        if (Game::I) Game::I->progress = Mathf::Clamp01(Game::Sec() / totalSec);
    }
};

}  // namespace

PlayfieldHarness::PlayfieldHarness(const PlaySettings& settings, double stepSeconds, int screenWidth,
                                   int screenHeight) {
    app_ = std::make_unique<HeadlessApp>(stepSeconds, screenWidth, screenHeight);
    RegisterScenes();
    // The store is static and outlives a harness, so it is emptied before this play's settings go
    // in; otherwise keys from an earlier test would remain.
    EJSaveData::ResetForTests();
    EJSaveData::SetString(SaveKey::vid, settings.vid);
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(settings.mode));
    EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(settings.level));
    EJSaveData::SetInt(SaveKey::gameDirectTap, settings.directTap ? 1 : 0);
    EJSaveData::SetInt(SaveKey::autoPlay, settings.autoPlay ? 1 : 0);
    EJSaveData::SetInt(SaveKey::gameUserBeatSpeed, settings.userBeatSpeed);
    GameBehaviour::SetPause(false, 1);
    analyzePlay_ = settings.analyzePlay;
}

PlayfieldHarness::~PlayfieldHarness() {
    // The app goes first: the callbacks given out in Start capture this harness, and whatever the
    // teardown still writes to the store is cleared by the reset after it.
    app_.reset();
    EJSaveData::ResetForTests();
    GameBehaviour::SetPause(false, 1);
}

void PlayfieldHarness::Start(const std::vector<Note>& sheet, float fromSec, float videoLength, float totalSec) {
    // Goes through the CSV text so that both overloads share one path, including the parser.
    Start(VideoNotesData::GetCSVFromNotes(sheet), fromSec, videoLength, totalSec);
}

void PlayfieldHarness::Start(std::string_view csvNotes, float fromSec, float videoLength, float totalSec) {
    totalSec_ = totalSec;
    // The clock first, so that everything reads this frame's time.
    clock_ = GameObject::Create("Clock")->AddComponent<ScriptedPlayClock>();
    clock_->videoLength = videoLength;
    GameObject::Create("Progress")->AddComponent<ProgressFromClock>()->totalSec = totalSec;
    objects_ = GMXPlayfieldBuilder::Build();
    objects_.game->clock = clock_;
    objects_.game->analyzePlay = analyzePlay_;
    // The clock and analyzePlay are set before this frame, so the first updates already find them.
    app_->RunFrames(1);
    objects_.game->resultPoints.emplace();
    objects_.game->feverGauge->Init([this] {
        ++gameOverCount;
        // Copied at this moment because the tally can go on growing if the test runs more frames.
        missesAtGameOver = points().Get(Note::Eval::Miss);
    });
    // As the session controller does: a play that generates its sheet starts without one.
    std::optional<std::vector<Note>> sheet;
    if (!analyzePlay_) sheet = VideoNotesData::GetNotesFromCSV(csvNotes);
    objects_.gmxNotes->Initialize(std::move(sheet), [this] { ++finishCount; });
    clock_->Play(fromSec);
}

void PlayfieldHarness::RunUntilSec(float sec, int maxFrames) {
    // The millisecond of slack absorbs rounding in the summed steps: for 2 s the run ends at
    // 1.999, not a whole frame later.
    if (!app_->RunUntil([&] { return clock_->AdjustedSec() >= sec - 0.001f; }, maxFrames))
        throw std::runtime_error("the play clock did not reach " + std::to_string(sec));
}

void PlayfieldHarness::TapNextFrame(Vector2 screen, int fingerId) {
    app_->backend().Touch(fingerId, TouchPhase::Began, screen);
    app_->RunFrames(1);
    app_->backend().Touch(fingerId, TouchPhase::Ended, screen);
}

void PlayfieldHarness::TapAtSec(float sec, Vector2 screen, int fingerId) {
    const float step = static_cast<float>(app_->backend().step());
    // With steps of 1/60 s and a target of 2 s, this stops near 1.983, and the frame inside
    // TapNextFrame brings the clock to about 2.
    RunUntilSec(sec - step);
    TapNextFrame(screen, fingerId);
}

Vector2 PlayfieldHarness::CellOnScreen(int x, int y) const {
    return MultiTouch::WorldToScreen(objects_.gmxNotes->GetGMXP(x, y));
}

Vector2 PlayfieldHarness::ScreenCentre() { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }

std::vector<Note> PlayfieldHarness::Sheet(std::vector<Note> entries, int endMs) {
    // Nothing is sorted here, so the Terminate is last in the list whatever its time.
    entries.push_back(Entry(Note::Type::Terminate, endMs));
    return entries;
}

Note PlayfieldHarness::Tap(int ms, int x, int y, int lvl) { return Entry(Note::Type::Tap, ms, x, y, lvl); }

Note PlayfieldHarness::Entry(Note::Type type, int ms, int x, int y, int lvl, int meta) {
    Note n;
    n.type = type;
    n.msec = ms;
    n.x = x;
    n.y = y;
    n.lvl = lvl;
    n.meta = meta;
    return n;
}

}  // namespace korvane::test
