/*
 * Plays a recorded play again and checks that it comes to the same result. Run reads and parses
 * the file and its sheet first, so an unusable file returns 2 before the engine starts. It then
 * puts the recorded session into the save data and into the statics of Game and ReplayPlayback,
 * all before the play scene loads. PlayPilot drives the play; its end and the Escape key both go
 * through the finish lambda, which prints the report, compares it with the recording and quits the
 * application.
 */
#include "app/korvane/ReplayCommand.h"

#include <cstdio>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/DataFile.h"
#include "engine/core/SceneManager.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/playfield/ReplayPlayback.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/session/Game.h"
#include "game/session/PlayPilot.h"
#include "game/session/PlayReport.h"
#include "game/session/ReplayFile.h"
#include "game/session/ResultPanel.h"
#include "game/sheet/SheetText.h"

namespace korvane::app {

namespace {

// A replay of a 20-minute play in a window, a frame line and a moving finger in every frame: about 8 MB.
constexpr size_t kMaxReplayBytes = 64 * 1024 * 1024;

void Fail(const std::string& message) { std::fprintf(stderr, "korvane replay: %s\n", message.c_str()); }

}  // namespace

void ReplayCommand::Add(CLI::App& cli) {
    command_ = cli.add_subcommand("replay", "Play a recorded play (a .replay file) again and check its result");
    command_->add_option("FILE", file_, "A replay file (see <data>/replays)")->required();
}

int ReplayCommand::Run(const GlobalOptions& options) {
    std::string error;
    const auto text = engine::DataFile::ReadAtMost(file_, kMaxReplayBytes, &error);
    if (!text) {
        Fail(file_ + ": " + error);
        return 2;
    }
    const auto replay = ReplayFile::Parse(*text, &error);
    if (!replay) {
        Fail(file_ + ": " + error);
        return 2;
    }
    // Not const, because the notes are moved into Game::replaySheet further down.
    auto sheet = SheetText::GetNotesFromCSV(replay->sheet);
    if (!sheet || sheet->empty()) {
        Fail(file_ + ": the replay's sheet holds no note");
        return 2;
    }

    // The window the play had, so that touches land where they landed.
    GlobalOptions sized = options;
    sized.windowWidth = replay->screenWidth;
    sized.windowHeight = replay->screenHeight;
    auto runtime = StartEngine(sized);
    auto* headless = dynamic_cast<engine::HeadlessBackend*>(&runtime->backend());
    auto* window = dynamic_cast<engine::SdlBackend*>(&runtime->backend());
    // A headless run does not take its screen from windowWidth and windowHeight, so the recorded
    // size has to be set on the backend itself.
    if (headless) headless->SetScreenSize(replay->screenWidth, replay->screenHeight);
    // A play recorded headless ran on the simulated clock, which only the simulated clock gives back.
    if (window && !replay->window) {
        // Only this pairing is refused: a play recorded in a window may also be replayed headless.
        Fail(file_ + " was recorded on the simulated clock (a headless play): replay it with --headless");
        return 2;
    }
    // In a window the recording's input and frame times come through a headless backend of their own
    // from the press of the play button on.
    std::unique_ptr<engine::HeadlessBackend> windowInput;
    if (window)
        windowInput =
            std::make_unique<engine::HeadlessBackend>(1.0 / 60, engine::Screen::width(), engine::Screen::height());
    // From here on both kinds of run read the recorded frames through this one pointer, which is
    // null only when the backend is neither of the two.
    engine::HeadlessBackend* input = headless ? headless : windowInput.get();
    if (!input) {
        Fail("this run has neither a window nor the simulated clock to replay on");
        return 2;
    }

    // Nothing the replay does reaches the player's file: the session and the adjustment live in memory.
    EJSaveData::keepInMemory = true;
    // These writes must stay below keepInMemory, or the recorded session and adjustment would go
    // to the player's own save data.
    EJSaveData::SetString(SaveKey::vid, replay->vid);
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(replay->mode));
    EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(replay->level));
    EJSaveData::SetInt(SaveKey::gameDirectTap, replay->direct ? 1 : 0);
    EJSaveData::SetInt(SaveKey::adjustFrame, replay->adjustFrame);
    Game::replaySheet = std::move(*sheet);
    // A borrowed pointer into the local replay, so it is cleared again below before Run returns.
    ReplayPlayback::replay = &*replay;
    ReplayPlayback::currentFrame = [input] { return input->scheduledFrame(); };

    int exitCode = 0;
    bool printed = false;
    // Only the first call counts, since a play can end in more than one way. A stop by Escape is
    // tested first and keeps exit code 0. Next the two finished flags must agree: a recording that
    // reached its result and a replay that did not give 1. Only when they agree are the points
    // compared, also for two plays that were both left early.
    auto finish = [&](bool finished, bool stopped = false) {
        if (printed) return;
        printed = true;
        const PlayReport report = PlayReport::Take(replay->vid, finished, false);
        std::puts(report.ToJson().c_str());
        std::fflush(stdout);
        std::string difference;
        if (stopped) {
            std::fputs("korvane replay: stopped by Escape before the end of the play\n", stderr);
        } else if (finished != replay->finished) {
            Fail(replay->finished ? "the replay did not reach the result of its play"
                                  : "the replay came to a result its play, left before the end, never had");
            exitCode = 1;
        } else if (!replay->SameResult(report.points, &difference)) {
            Fail("the replay came to another result than its play: " + difference);
            exitCode = 1;
        }
        engine::Application::Quit(exitCode);
    };
    PlayPilot pilot(PlayPilot::Options{replay->speed, headless, replay->input, window != nullptr, windowInput.get()});
    pilot.onEnd = [&](const PlayPilot::Outcome& outcome) {
        if (!outcome.reason.empty()) Fail(outcome.reason);
        finish(outcome.finished);
    };
    // Headless, the backend already runs on the simulated clock and nothing needs switching. In a
    // window the recorded input's clock is first set to the runtime's current frame time, and only
    // then does the window start to take its frames from it, so the recording begins at the press
    // and not at the start of the program.
    pilot.onPressed = [&] {
        if (!window) return;
        windowInput->StartClockAt(runtime->frameClockSeconds());
        window->SetReplaySource(windowInput.get());
    };
    pilot.Attach(*runtime);
    // Escape in the window ends a replay there and then.
    if (window)
        runtime->AddHook(engine::FramePhase::BeginFrame, [&] {
            if (window->replayStopped() && !pilot.ended()) {
                // finish comes before End so that the stop is what gets reported; a later finish
                // from the pilot's onEnd then finds printed set and does nothing.
                finish(false, true);
                pilot.End({PlayPilot::Ending::Left, false, ""});
            }
        });
    SearchWebScene::SetExitWithoutHub([&](Game::Mode) {
        // Leaving while the result panel exists counts as a finished play, leaving earlier as an
        // unfinished one.
        if (!pilot.ended()) pilot.End({PlayPilot::Ending::Left, ResultPanel::I != nullptr, ""});
    });
    engine::SceneManager::LoadScene(std::string(PlaySceneBuilder::sceneName));
    const int code = runtime->Run();
    // The window and the statics hold pointers to locals of this function, and windowInput is
    // destroyed before the runtime, so they are all let go here.
    if (window) window->SetReplaySource(nullptr);
    ReplayPlayback::replay = nullptr;
    ReplayPlayback::currentFrame = nullptr;
    Game::replaySheet.reset();
    // If the loop ended without finish having run, no result was compared and the loop's own exit
    // code is passed on.
    return printed ? exitCode : code;
}

}  // namespace korvane::app
