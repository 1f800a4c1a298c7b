/*
 * Runs the beat sheet editor for one video, in a window or headless. Checks come first: the input
 * script, the display, the video and the owner of the edit record, each able to end the run before
 * a scene loads. The chosen video is then written to the save store, the exit hooks are set, and
 * the recording, step or test scene is loaded before the main loop starts. Headless, a PlayPilot
 * takes the player's place and its outcome decides the exit code; in a window the create panel
 * ends the run.
 */
#include "app/korvane/EditCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/korvane/VideoChoice.h"
#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/DataFile.h"
#include "engine/core/SceneManager.h"
#include "game/discovery/SearchWebScene.h"
#include "game/editor/CreatePanel.h"
#include "game/editor/EditGMXScene.h"
#include "game/editor/EditStepGMXScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/scenes/EditSceneBuilder.h"
#include "game/session/Game.h"
#include "game/session/PlayGameScene.h"
#include "game/session/PlayPilot.h"

namespace korvane::app {

namespace {

constexpr size_t kMaxInputBytes = 16 * 1024 * 1024;  // as `play` takes scripts

void Fail(const std::string& message) { std::fprintf(stderr, "korvane edit: %s\n", message.c_str()); }

// The edit record as the headless run prints it.
std::string EditRecordJson() {
    // Loaded again from the store, so the output shows the record as it stands at the end of the
    // run.
    const VideoNotesData edit = VideoNotesData::LoadEdit();
    nlohmann::ordered_json j;
    j["vid"] = edit.vid;
    j["sheet"] = edit.csvNotes;
    j["grade"] = edit.grade;
    return j.dump();
}

// The settings the create panel writes before its step editor or test play.
void WriteEditSession(Game::Mode mode) {
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(mode));
    EJSaveData::SetInt(SaveKey::gameLevel, 1);
    EJSaveData::SetInt(SaveKey::gameDirectTap, 1);
}

}  // namespace

// The options are bound to this object's members, so it must stay at the same address until
// parsing is done.
void EditCommand::Add(CLI::App& cli) {
    command_ = cli.add_subcommand("edit", "Make your own beat sheet for a video (record, step-edit, test-play)");
    command_->add_option("VIDEO", video_, "Video id, watch address or local video file")->required();
    auto* step = command_->add_flag("--step", step_, "Open the step editor on the edit record");
    auto* test = command_->add_flag("--test", test_, "Test-play the edit record");
    // Giving both flags is a parse error, so Run never sees step_ and test_ set together.
    step->excludes(test);
    command_->add_option("--input", input_, "Input script of touches and keys to replay (headless)")
        ->check(CLI::ExistingFile);
}

// Returns 2 for a request it cannot accept, and 1 when there is no display, a write fails or the
// pilot's run ends badly.
int EditCommand::Run(const GlobalOptions& options, const WindowJobOptions& window) {
    // Read and parsed before the engine starts, so a bad script is reported without opening a
    // window or waiting for the save store.
    std::optional<engine::InputScript> script;
    if (!input_.empty()) {
        std::string error;
        auto text = engine::DataFile::ReadAtMost(input_, kMaxInputBytes, &error);
        if (!text) {
            Fail("--input takes a regular file of at most 16 MB: " + error);
            return 2;
        }
        script = engine::InputScript::Parse(*text, &error);
        if (!script) {
            Fail(error);
            return 2;
        }
    }
    auto runtime = StartEngine(options);
    // Asks the backend and not the options, because StartEngine falls back to headless when no
    // window can be made. Null means there is a window.
    auto* headless = dynamic_cast<engine::HeadlessBackend*>(&runtime->backend());
    if (script && !headless) {
        Fail("--input replays a script on the simulated clock: add --headless");
        return 2;
    }
    // A screenshot needs no player, so it is let through without a display.
    if (!headless && window.screenshot.empty() && !HasPlayerWindow(*runtime)) {
        Fail("there is no display to edit on: add --headless (with --input SCRIPT)");
        return 1;
    }
    const auto vid = ResolveVideo(video_, "edit");
    if (!vid) return 2;
    const PlaySelection selection = SelectionOf(*vid, Game::Level::Normal, true);
    // The video as the hub leaves it chosen; a record of it that has its title and length gives them.
    const VideoNotesData record = VideoNotesData::LoadOrNew(*vid);
    EJSaveData::SetString(SaveKey::vid, *vid);
    EJSaveData::SetString(SaveKey::vTitle, !record.title.empty() ? record.title : selection.title);
    EJSaveData::SetFloat(SaveKey::vSec, record.sec > 0 ? record.sec : selection.sec);
    // Existence is tested first, so LoadEdit runs only when there is a record to load.
    const bool ownRecord = VideoNotesData::IsThereEditData() && VideoNotesData::LoadEdit().vid == *vid;
    // Plain recording goes on even when the edit record is another video's; only the two modes
    // that open the record need it to match.
    if ((step_ || test_) && !ownRecord) {
        Fail(VideoNotesData::IsThereEditData()
                 ? "the edit record is another video's (" + VideoNotesData::LoadEdit().vid + "): record one for " +
                       *vid + " first"
                 : "there is no edit record yet: record one with korvane edit " + video_);
        return 2;
    }
    // Saved before any scene opens, so a data folder that cannot be written is found before the
    // player has recorded anything.
    if (!EJSaveData::Save()) {
        Fail("cannot write the save store in the data folder");
        return 1;
    }

    bool printed = false;
    int exitCode = 0;
    // The record is printed at most once, while a later call can still change the exit code. A
    // failed print turns the code into 1, even for a run that ended well.
    auto finish = [&](int code) {
        if (headless && !printed) {
            std::puts(EditRecordJson().c_str());
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                Fail(std::string("cannot write the edit record to standard output: ") + std::strerror(errno));
                code = 1;
            }
        }
        printed = true;
        exitCode = code;
        engine::Application::Quit(code);
    };
    std::optional<PlayPilot> pilot;
    if (headless) {
        // The script is moved into the pilot, so it must not be used after this.
        pilot.emplace(PlayPilot::Options{1.0f, headless, std::move(script), false});
        pilot->onEnd = [&](const PlayPilot::Outcome& outcome) {
            // Leaving the editor is no failure: the code stays as it was, 0 unless an earlier
            // finish changed it.
            if (outcome.ending == PlayPilot::Ending::Left) return finish(exitCode);
            if (!outcome.reason.empty()) Fail(outcome.reason);
            // A game over counts as success too, since the sheet was played; any other ending
            // gives 1.
            const bool ok =
                outcome.ending == PlayPilot::Ending::Result || outcome.ending == PlayPilot::Ending::GameOver;
            finish(ok ? 0 : 1);
        };
        pilot->Attach(*runtime);
    }
    // There is no hub yet: headless the first exit ends the run; in a window the create panel stands
    // in for the hub's page, and its Back ends the run.
    SearchWebScene::SetExitWithoutHub([&](Game::Mode) {
        if (pilot) {
            // The ended() check keeps a second exit from ending the pilot again.
            if (!pilot->ended()) pilot->End({PlayPilot::Ending::Left, false, ""});
            return;
        }
        engine::SceneManager::LoadScene(std::string(EditSceneBuilder::createSceneName));
    });
    EditSceneBuilder::onCreatePanelHidden = [] { engine::Application::Quit(0); };

    if (test_) {
        // The settings are written before the load, so they are in place when the scene starts.
        WriteEditSession(Game::Mode::EditPlay);
        PlayGameScene::Load();
    } else if (step_) {
        WriteEditSession(Game::Mode::EditStep);
        // Headless skips this question, as there is nobody to answer it, and goes straight to
        // recording.
        EditStepGMXScene::LoadEditStep();
    } else if (VideoNotesData::IsThereEditData() && !headless) {
        // The create panel asks before a new recording replaces the edit record.
        engine::SceneManager::LoadScene(std::string(EditSceneBuilder::createSceneName));
        // Posted because the main loop is not running yet. The panel is looked up when the task
        // runs, and nothing happens if it is not there.
        runtime->Post([] {
            if (auto* panel = engine::GameObject::Find("CreatePanel")) panel->GetComponent<CreatePanel>()->OnEdit();
        });
    } else {
        EditGMXScene::Load();
    }
    return RunWithFrameStats(*runtime, window, [&] {
        if (!window.screenshot.empty()) return TakeScreenshot(*runtime, window);
        const int code = runtime->Run();
        // Only the pilot's ending calls finish, so in a window printed stays false and the main
        // loop's own code is returned.
        return printed ? exitCode : code;
    });
}

}  // namespace korvane::app
