#include "app/korvane/PlayCommand.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/DataFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextUtil.h"
#include "engine/core/Time.h"
#include "game/discovery/SearchWebScene.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/HistoryFavorite.h"
#include "game/persistence/SaveKey.h"
#include "game/persistence/VideoNotesData.h"
#include "game/platform/VideoLibrary.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/session/Game.h"
#include "game/session/GameOverPanel.h"
#include "game/session/LoadingPanel.h"
#include "game/session/ResultPanel.h"
#include "game/video/YoutubeUrl.h"

namespace korvane::app {

namespace {

// A headless play gives up when the video has not started after this much real time. The wait is
// for things outside the simulated clock (yt-dlp, the decoder opening the streams), which take the
// same real time however fast the headless frames run.
constexpr double kPrepareLimitSec = 60;
// A headless play with an input script leaves the game-over panel this long for the script to continue.
constexpr float kGameOverWaitSec = 15;

void Fail(const std::string& message) { std::fprintf(stderr, "korvane play: %s\n", message.c_str()); }

// The video id of VIDEO, copying a local file into the library; none with a message on stderr.
std::optional<std::string> ResolveVideo(const std::string& video) {
    if (VideoLibrary::IsVideoID(video)) return video;
    if (auto id = YoutubeUrl::GetVideoID(video); id && VideoLibrary::IsVideoID(*id)) return id;
    std::error_code ec;
    if (std::filesystem::is_regular_file(video, ec)) {
        std::string error;
        if (auto id = VideoLibrary::AddFile(video, &error)) return id;
        Fail(error);
        return std::nullopt;
    }
    Fail(video + " is neither a video id, a watch address nor a file");
    return std::nullopt;
}

std::optional<Game::Level> ParseLevel(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::pair<const char*, Game::Level> names[] = {
        {"0", Game::Level::Easy},   {"funny", Game::Level::Easy}, {"easy", Game::Level::Easy},
        {"1", Game::Level::Normal}, {"plain", Game::Level::Normal}, {"normal", Game::Level::Normal},
        {"2", Game::Level::Hard},   {"hard", Game::Level::Hard},  {"3", Game::Level::Crazy},
        {"crazy", Game::Level::Crazy}};
    for (const auto& [name, level] : names)
        if (text == name) return level;
    return std::nullopt;
}

// Keeps a stored sheet that --sheet is about to replace: <data>/sheet-backups/<vid>-<UTC time>.txt.
bool BackUpStoredSheet(const std::string& vid, const std::string& stored) {
    if (stored.empty()) return true;
    const std::string folder = engine::Application::persistentDataPath() + "/sheet-backups";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string file = folder + "/" + vid + ".txt";
    if (std::filesystem::exists(file, ec)) (void)engine::DataFile::MoveAside(file, "older");
    std::string error;
    if (!engine::DataFile::WriteAtomically(file, stored, &error)) {
        Fail("cannot back up the stored sheet: " + error);
        return false;
    }
    std::fprintf(stderr, "korvane play: the stored sheet of %s is kept in %s\n", vid.c_str(), file.c_str());
    return true;
}

// The selected video and the session settings a play started from level selection leaves.
bool PrepareSession(const std::string& vid, const std::string& sheetFile, Game::Level level, bool direct) {
    VideoNotesData record = VideoNotesData::LoadOrNew(vid);
    record.vid = vid;
    for (const VideoLibrary::BundledVideo& bundled : VideoLibrary::Bundled())
        if (bundled.id == vid) {
            if (record.title.empty()) record.title = bundled.title;
            if (record.sec <= 0) record.sec = bundled.lengthSec;
        }
    if (record.title.empty()) record.title = vid;
    if (!sheetFile.empty()) {
        std::string error;
        auto text = engine::DataFile::ReadAll(sheetFile, &error);
        if (!text) {
            Fail(error);
            return false;
        }
        // A text without a single record (an empty file, or one without commas) reads as an empty
        // sheet, not as a failure: it would replace the stored sheet with nothing.
        const auto notes = VideoNotesData::GetNotesFromCSV(*text);
        if (!notes || notes->empty()) {
            Fail(sheetFile + " is not a beat sheet (six integers per record, each followed by a comma)");
            return false;
        }
        if (!BackUpStoredSheet(vid, record.csvNotes)) return false;
        record.csvNotes = *text;
    }
    if (!record.Save()) {
        Fail("cannot save the video record");
        return false;
    }
    EJSaveData::SetString(SaveKey::vid, vid);
    EJSaveData::SetString(SaveKey::vTitle, record.title);
    EJSaveData::SetFloat(SaveKey::vSec, record.sec);
    EJSaveData::SetInt(SaveKey::gameType, static_cast<int>(Game::Type::GMX));
    EJSaveData::SetInt(SaveKey::gameMode, static_cast<int>(Game::Mode::AutoGenerate));
    EJSaveData::SetInt(SaveKey::gameLevel, static_cast<int>(level));
    EJSaveData::SetInt(SaveKey::gameDirectTap, direct ? 1 : 0);
    HistoryFavorite history = HistoryFavorite::GetInstance();
    (void)history.AddHistory(vid);  // a failed save is logged; the store is saved again just below
    return EJSaveData::Save();
}

engine::InputScript ShiftedBy(engine::InputScript script, double seconds) {
    for (engine::InputEvent& e : script.events) e.time += seconds;
    return script;
}

const char* GradeName(ResultPoints::Grade grade) {
    switch (grade) {
        case ResultPoints::Grade::C: return "C";
        case ResultPoints::Grade::B: return "B";
        case ResultPoints::Grade::A: return "A";
        case ResultPoints::Grade::S: return "S";
        default: return "-";
    }
}

nlohmann::ordered_json ResultJson(const std::string& vid, bool finished, bool autoplay) {
    const ResultPoints points = ResultPanel::I ? ResultPanel::I->resultPoints
                                               : (Game::I && Game::I->resultPoints ? *Game::I->resultPoints
                                                                                   : ResultPoints{});
    nlohmann::ordered_json json = {
        {"video", vid},
        {"level", ToString(Game::GetLevel())},
        {"direct", Game::GetDirectTap()},
        {"autoplay", autoplay},
        {"finished", finished},
        {"generatedSheet", Game::I && Game::I->analyzePlay},  // the first play of the video made its sheet
        {"gameOver", Game::I && Game::I->gameOverCount > 0},
        {"evals",
         {{"perfect", points.Get(Note::Eval::Perfect)},
          {"great", points.Get(Note::Eval::Great)},
          {"good", points.Get(Note::Eval::Good)},
          {"miss", points.Get(Note::Eval::Miss)}}},
        {"maxCombo", points.maxCombo},
        {"score", points.score},
        {"grade", finished ? GradeName(points.grade) : "-"},
        {"newRecord", ResultPanel::I && ResultPanel::I->newRecord},
    };
    const VideoNotesData record = VideoNotesData::LoadOrNew(vid);
    json["record"] = {{"bestScore", record.bestScore},
                      {"maxCombo", record.maxCombo},
                      {"grade", GradeName(static_cast<ResultPoints::Grade>(record.grade))},
                      {"plays", record.plays},
                      {"fullCombo", record.fullCombo},
                      {"clearLevel", std::max(record.clearLevel, 1)},
                      {"hasSheet", !record.csvNotes.empty()}};
    return json;
}

}  // namespace

void PlayCommand::Add(CLI::App& cli) {
    command_ = cli.add_subcommand("play", "Play a video (an id, a watch address or a local file)");
    command_->add_option("VIDEO", video_, "Video id, watch address or local video file")->required();
    command_->add_option("--sheet", sheet_, "Beat sheet text to store as the video's sheet before playing")
        ->check(CLI::ExistingFile);
    command_->add_option("--level", level_, "funny|plain|hard|crazy (or 0 to 3)")->capture_default_str();
    command_->add_flag("--direct", direct_, "Direct tap mode: touch each note's own cell");
    command_->add_option("--speed", speed_, "Playback speed when headless")
        ->check(CLI::IsMember({0.5f, 1.0f}))
        ->capture_default_str();
    command_->add_flag("--autoplay", autoplay_,
                       "Notes play themselves (taps then score nothing; traces keep their points)");
    command_->add_option("--input", input_, "Input script of touches and keys to replay (headless)")
        ->check(CLI::ExistingFile);
}

int PlayCommand::Run(const GlobalOptions& options, const WindowJobOptions& window) {
    const auto level = ParseLevel(level_);
    if (!level) {
        Fail("unknown level " + level_ + " (funny, plain, hard or crazy)");
        return 2;
    }
    auto runtime = StartEngine(options);
    auto* headless = dynamic_cast<engine::HeadlessBackend*>(&runtime->backend());
    std::optional<engine::InputScript> script;
    if (!input_.empty()) {
        if (!headless) {
            Fail("--input replays a script on the simulated clock: add --headless");
            return 2;
        }
        std::string error;
        script = engine::InputScript::Load(input_, &error);
        if (!script) {
            Fail(error);
            return 2;
        }
    }
    const auto vid = ResolveVideo(video_);
    if (!vid) return 2;
    if (!PrepareSession(*vid, sheet_, *level, direct_)) return 2;

    bool printed = false;
    int exitCode = 0;
    auto finish = [&](bool finished, int code) {
        if (headless && !printed) {
            std::puts(ResultJson(*vid, finished, autoplay_).dump().c_str());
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
    // There is no hub yet: leaving the play ends the run.
    SearchWebScene::SetExitWithoutHub([&](Game::Mode) { finish(ResultPanel::I != nullptr, exitCode); });

    Game::afterAutoPlayWritten = [this] {
        if (autoplay_) EJSaveData::SetInt(SaveKey::autoPlay, 1);
    };
    float gameOverSince = -1;
    const auto started = std::chrono::steady_clock::now();
    runtime->AddHook(engine::FramePhase::MainThreadCallbacks, [&] {
        Game* game = Game::I;
        if (!game || printed) return;
        const bool pressForYou = headless || !window.screenshot.empty();
        if (pressForYou && LoadingPanel::I && LoadingPanel::I->actionOnPlay) {
            LoadingPanel::I->OnPlay(speed_);
            // The script's times count from the start of the video, so a replay does not depend on
            // how long the video took to prepare.
            if (script) headless->SetScript(ShiftedBy(*script, headless->RealtimeSeconds() + headless->step()));
        }
        if (!headless) return;
        const float now = engine::Time::realtimeSinceStartup();
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - started;
        if (LoadingPanel::I && waited.count() > kPrepareLimitSec) {
            Fail("the video could not be prepared in " + std::to_string(static_cast<int>(kPrepareLimitSec)) + " s");
            finish(false, 1);
        } else if (ResultPanel::I) {
            // The play is over, but a result the game could not store is not a success.
            if (ResultPanel::I->saveFailed) Fail("the result of the play could not be stored in the data folder");
            finish(true, ResultPanel::I->saveFailed ? 1 : 0);
        } else if (engine::GameObject::Find("GameOverPanel")) {
            if (gameOverSince < 0) gameOverSince = now;
            // Without a script nobody can continue: the play ends at its first game over.
            if (input_.empty() || now - gameOverSince > kGameOverWaitSec) finish(false, 0);
        } else {
            gameOverSince = -1;
        }
    });

    engine::SceneManager::LoadScene(std::string(PlaySceneBuilder::sceneName));
    if (!window.screenshot.empty()) return TakeScreenshot(*runtime, window);
    const int code = runtime->Run();
    return printed ? exitCode : code;
}

}  // namespace korvane::app
