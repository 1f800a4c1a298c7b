#include "app/korvane/PlayCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/korvane/VideoChoice.h"
#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/DataFile.h"
#include "engine/core/SceneManager.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/session/Game.h"
#include "game/session/PlayPilot.h"
#include "game/session/PlayReport.h"
#include "game/session/PlaySetup.h"
#include "game/session/ResultPanel.h"

namespace korvane::app {

namespace {

// A sheet holds at most 8,192 records of six integers (at most 74 characters each in the written
// form, 606,208 bytes in all): 640 KB holds any sheet.
constexpr size_t kMaxSheetBytes = 640 * 1024;
// An input script of a 20-minute play with a finger moving in every frame takes about 2 MB.
constexpr size_t kMaxInputBytes = 16 * 1024 * 1024;

const char* const kLevelNames = "funny, plain, hard or crazy (also easy and normal, or 0 to 3)";

void Fail(const std::string& message) { std::fprintf(stderr, "korvane play: %s\n", message.c_str()); }

// The shown names (funny, plain, hard, crazy), the names the result uses (easy, normal), or 0 to 3.
std::optional<Game::Level> ParseLevel(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::pair<const char*, Game::Level> names[] = {
        {"0", Game::Level::Easy},     {"funny", Game::Level::Easy},   {"easy", Game::Level::Easy},
        {"1", Game::Level::Normal},   {"plain", Game::Level::Normal}, {"normal", Game::Level::Normal},
        {"2", Game::Level::Hard},     {"hard", Game::Level::Hard},    {"3", Game::Level::Crazy},
        {"crazy", Game::Level::Crazy}};
    for (const auto& [name, level] : names)
        if (text == name) return level;
    return std::nullopt;
}

// A file named on the command line, read whole unless it is no regular file (a device or a pipe may
// never end) or larger than `maxBytes`.
std::optional<std::string> ReadOptionFile(const char* option, const std::string& path, size_t maxBytes,
                                          const char* limitText) {
    std::string error;
    auto text = engine::DataFile::ReadAtMost(path, maxBytes, &error);
    if (!text) Fail(std::string(option) + " takes " + limitText + ": " + error);
    return text;
}

int ExitCodeOf(PlayPilot::Ending ending) {
    switch (ending) {
        case PlayPilot::Ending::Result:
        case PlayPilot::Ending::GameOver:
        case PlayPilot::Ending::Left: return 0;
        case PlayPilot::Ending::ResultNotSaved:
        case PlayPilot::Ending::NotPrepared:
        case PlayPilot::Ending::Overran: return 1;
    }
    return 1;
}

}  // namespace

void PlayCommand::Add(CLI::App& cli) {
    command_ = cli.add_subcommand("play", "Play a video (an id, a watch address or a local file)");
    command_->add_option("VIDEO", video_, "Video id, watch address or local video file")->required();
    command_->add_option("--sheet", sheet_, "Beat sheet text to store as the video's sheet before playing")
        ->check(CLI::ExistingFile);
    command_->add_option("--level", level_, "funny|plain|hard|crazy, as shown (or easy|normal|hard|crazy, or 0 to 3)")
        ->capture_default_str();
    command_->add_flag("--direct", direct_, "Direct tap mode: touch each note's own cell");
    command_->add_option("--speed", speed_, "Playback speed when headless")
        ->check(CLI::IsMember({0.5f, 1.0f}))
        ->capture_default_str();
    command_->add_flag("--autoplay", autoplay_,
                       "Notes play themselves (taps then score nothing; traces keep their points)");
    command_->add_flag("--autostart", autostart_,
                       "In a window, press the play button for you and end the run when the play ends");
    command_->add_option("--input", input_, "Input script of touches and keys to replay (headless)")
        ->check(CLI::ExistingFile);
}

int PlayCommand::Run(const GlobalOptions& options, const WindowJobOptions& window) {
    const auto level = ParseLevel(level_);
    if (!level) {
        Fail("unknown level " + level_ + ": " + kLevelNames);
        return 2;
    }
    std::optional<std::string> sheetText;
    if (!sheet_.empty()) {
        sheetText = ReadOptionFile("--sheet", sheet_, kMaxSheetBytes,
                                   "a regular file of at most 640 KB (a sheet holds at most 8,192 records)");
        if (!sheetText) return 2;
    }
    std::optional<std::string> inputText;
    if (!input_.empty()) {
        inputText = ReadOptionFile("--input", input_, kMaxInputBytes, "a regular file of at most 16 MB");
        if (!inputText) return 2;
    }

    auto runtime = StartEngine(options);
    auto* headless = dynamic_cast<engine::HeadlessBackend*>(&runtime->backend());
    // Nobody can press play in a window no one sees: the run would wait for ever.
    if (!headless && window.screenshot.empty() && !autostart_ && !HasPlayerWindow(*runtime)) {
        Fail(
            "there is no display to show the play on: add --headless to play on the simulated clock "
            "(with --autoplay or --input SCRIPT), or --autostart to play it in a window that starts itself");
        return 1;
    }
    if (headless && !window.stats.empty()) {
        Fail(
            "--stats records the frames of a window run: drop --headless (SDL_VIDEODRIVER=offscreen draws one "
            "without a display)");
        return 2;
    }
    std::optional<engine::InputScript> script;
    if (inputText) {
        if (!headless) {
            Fail("--input replays a script on the simulated clock: add --headless");
            return 2;
        }
        std::string error;
        script = engine::InputScript::Parse(*inputText, &error);
        if (!script) {
            Fail(error);
            return 2;
        }
    }
    const auto vid = ResolveVideo(video_, "play");
    if (!vid) return 2;
    PlaySelection selection = SelectionOf(*vid, *level, direct_);
    selection.replacementSheet = sheetText;
    const PlaySetup::Result setup = PlaySetup::WriteSession(selection);
    if (!setup.backupFile.empty())
        std::fprintf(stderr, "korvane play: the stored sheet of %s is kept in %s\n", vid->c_str(),
                     setup.backupFile.c_str());
    if (!setup.ok) {
        Fail(setup.sheetRejected ? sheet_ + " is " + setup.error : setup.error);
        return 2;
    }

    bool printed = false;
    int exitCode = 0;
    auto finish = [&](bool finished, int code) {
        if (headless && !printed) {
            std::puts(PlayReport::Take(*vid, finished, autoplay_).ToJson().c_str());
            // The result is the headless play's whole output: losing it (a full disk, a closed pipe) fails the run.
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                Fail(std::string("cannot write the result to standard output: ") + std::strerror(errno));
                code = 1;
            }
        }
        printed = true;
        exitCode = code;
        engine::Application::Quit(code);
    };

    // Headless, for a screenshot, or when asked, the play button is pressed for you.
    std::optional<PlayPilot> pilot;
    if (headless || !window.screenshot.empty() || autostart_) {
        // A screenshot ends the run at its frame; an autostarted window play ends with the play.
        const bool watch = autostart_ && window.screenshot.empty();
        pilot.emplace(PlayPilot::Options{speed_, headless, std::move(script), watch});
        pilot->onEnd = [&](const PlayPilot::Outcome& outcome) {
            if (!outcome.reason.empty()) Fail(outcome.reason);
            finish(outcome.finished, outcome.ending == PlayPilot::Ending::Left ? exitCode : ExitCodeOf(outcome.ending));
        };
        pilot->Attach(*runtime);
    }
    // There is no hub yet: leaving the play ends the run.
    SearchWebScene::SetExitWithoutHub([&](Game::Mode) {
        if (pilot && !pilot->ended()) pilot->End({PlayPilot::Ending::Left, ResultPanel::I != nullptr, ""});
        else finish(ResultPanel::I != nullptr, exitCode);
    });

    Game::afterAutoPlayWritten = [this] {
        if (autoplay_) EJSaveData::SetInt(SaveKey::autoPlay, 1);
    };

    engine::SceneManager::LoadScene(std::string(PlaySceneBuilder::sceneName));
    return RunWithFrameStats(*runtime, window, [&] {
        if (!window.screenshot.empty()) return TakeScreenshot(*runtime, window);
        const int code = runtime->Run();
        return printed ? exitCode : code;
    });
}

}  // namespace korvane::app
