// Every play is recorded, and `korvane replay` plays the recording again to the same result: a
// scripted headless play, and a play in an SDL window driven by injected events (a pause with an
// adjustment change, the window's focus lost and regained, a game over and its continue, direct taps
// by keys), replayed headless and in a window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <bit>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/DataFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/SaveKey.h"
#include "game/playfield/ReplayRecorder.h"
#include "game/scenes/PlaySceneBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/session/Game.h"
#include "game/session/GameBehaviour.h"
#include "game/session/GameOverPanel.h"
#include "game/session/LoadingPanel.h"
#include "game/session/PlaySetup.h"
#include "game/session/ReplayFile.h"
#include "game/session/ResultPanel.h"
#include "game/video/TubePlayer.h"
#include "tests/support/KorvaneCommand.h"
#include "tests/support/PlaySceneSession.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/SdlWindowTest.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

const std::string fixtures = KORVANE_FIXTURES_DIR;

std::vector<std::string> Replays(const test::TempDir& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(dir.str() + "/replays", ec))
        files.push_back(item.path().string());
    return files;
}

std::string SaveFile(const test::TempDir& dir) {
    for (const auto& item : std::filesystem::directory_iterator(dir.str()))
        if (item.path().string().ends_with(".data.json")) return *engine::DataFile::ReadAll(item.path().string());
    return "";
}

std::string WithoutRecord(nlohmann::json result) {
    result.erase("record");  // the replay's data folder has its own records
    result.erase("newRecord");
    return result.dump();
}

TEST(ReplayRecordingTest, AHeadlessPlayIsRecordedAndReplaysToItsResultWithoutChangingTheSaveFile) {
    test::TempDir dir;
    const auto play =
        test::KorvaneCommand::Run(dir, "play korvDemo001 --sheet " + fixtures + "/replay_taps.sheet.txt --input " +
                                           fixtures + "/replay_taps.input.txt");
    ASSERT_EQ(play.exitCode, 0) << play.err;
    const auto files = Replays(dir);
    ASSERT_EQ(files.size(), 1u);
    const std::string saved = SaveFile(dir);
    ASSERT_FALSE(saved.empty());

    for (int run = 0; run < 2; ++run) {
        const auto replay = test::KorvaneCommand::Run(dir, "replay " + files[0]);
        EXPECT_EQ(replay.exitCode, 0) << replay.err;
        EXPECT_EQ(WithoutRecord(nlohmann::json::parse(replay.out)), WithoutRecord(nlohmann::json::parse(play.out)));
    }
    EXPECT_EQ(SaveFile(dir), saved) << "a replay changes nothing in the save file";
    EXPECT_EQ(Replays(dir).size(), 1u) << "a replay is not recorded again";

    // An auto play is not recorded.
    const auto autoplay =
        test::KorvaneCommand::Run(dir, "play korvDemo001 --sheet " + fixtures + "/replay_taps.sheet.txt --autoplay");
    EXPECT_EQ(autoplay.exitCode, 0) << autoplay.err;
    EXPECT_EQ(Replays(dir).size(), 1u);
}

TEST(ReplayRecordingTest, APlayEndingInAGameOverNobodyContinuesIsRecordedAsFarAsItWent) {
    test::TempDir dir;
    // Two notes pressed on time, then nine nobody touches: a game over at about 3 s of the demo.
    std::string sheet = "2,1000,0,1,0,0,  2,1400,1,1,0,0,  ";
    for (int i = 0; i < 9; ++i) sheet += "2," + std::to_string(2000 + i * 200) + ",2,1,0,0,  ";
    sheet += "1,58000,0,0,0,0,  ";
    const std::string sheetFile = dir.str() + "/gameover.sheet.txt", inputFile = dir.str() + "/gameover.input.txt";
    ASSERT_TRUE(engine::DataFile::WriteAtomically(sheetFile, sheet));
    ASSERT_TRUE(engine::DataFile::WriteAtomically(
        inputFile,
        "1.0 touch 0 began 270 300\n1.05 touch 0 ended 270 300\n1.4 touch 0 began 270 300\n"
        "1.45 touch 0 ended 270 300\n"));
    const auto play = test::KorvaneCommand::Run(dir, "play korvDemo001 --sheet " + sheetFile + " --input " + inputFile);
    ASSERT_EQ(play.exitCode, 0) << play.err;
    const auto result = nlohmann::json::parse(play.out);
    ASSERT_TRUE(result["gameOver"].get<bool>());
    ASSERT_FALSE(result["finished"].get<bool>());
    const auto files = Replays(dir);
    ASSERT_EQ(files.size(), 1u) << "a play left at its game over is recorded too";
    const auto recorded = ReplayFile::Load(files[0], nullptr);
    ASSERT_TRUE(recorded);
    EXPECT_FALSE(recorded->finished);
    EXPECT_EQ(recorded->result.Get(Note::Eval::Perfect), 2);
    EXPECT_EQ(recorded->result.pressOffsets.size(), 2u);

    const auto replay = test::KorvaneCommand::Run(dir, "replay " + files[0]);
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(WithoutRecord(nlohmann::json::parse(replay.out)), WithoutRecord(result));
}

TEST(ReplayRecordingTest, AReplayWhoseResultDiffersOrWhoseFileIsDamagedFails) {
    test::TempDir dir;
    ASSERT_EQ(
        test::KorvaneCommand::Run(dir, "play korvDemo001 --sheet " + fixtures + "/replay_taps.sheet.txt --input " +
                                           fixtures + "/replay_taps.input.txt")
            .exitCode,
        0);
    const auto files = Replays(dir);
    ASSERT_EQ(files.size(), 1u);
    const std::string text = *engine::DataFile::ReadAll(files[0]);
    auto replay = ReplayFile::Parse(text, nullptr);
    ASSERT_TRUE(replay);

    // A recording whose touches do not give its result: the replay says so and exits 1.
    ReplayFile other = *replay;
    other.result.pressOffsets[1].sec =
        std::bit_cast<float>(std::bit_cast<uint32_t>(other.result.pressOffsets[1].sec) + 1);
    std::string edited = text;
    edited.replace(edited.find("#! level 1"), 10, "#! level 2");
    std::string newer = text;
    newer.replace(0, std::string("#!korvane-replay 1").size(), "#!korvane-replay 7");
    const struct {
        const char* name;
        std::string text;
        int exitCode;
        const char* message;
    } cases[] = {
        {"other result", other.ToText(), 1, "press 2"},
        {"truncated", text.substr(0, text.size() * 2 / 3), 2, "truncated"},
        {"edited", edited, 2, "edited"},
        {"newer version", newer, 2, "newer version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.str() + "/case.replay";
        ASSERT_TRUE(engine::DataFile::WriteAtomically(path, c.text, nullptr));
        const auto run = test::KorvaneCommand::Run(dir, "replay " + path);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// The window play: the SDL backend on the real clock (the offscreen driver, the dummy audio driver),
// keys and clicks pushed as SDL events, frames run one by one.
class WindowReplayTest : public test::SdlWindowTest {
protected:
    static constexpr int frameLimit = 60 * 120;
    static constexpr float noteSec[] = {1.5f, 2.0f, 2.5f, 11.0f, 11.5f, 12.0f};

    static engine::WindowOptions Upright() {
        engine::WindowOptions window = DefaultWindow();
        window.width = 540;
        window.height = 960;
        return window;
    }

    WindowReplayTest() : SdlWindowTest(Upright()) {
        EJSaveData::ResetForTests();
        RegisterScenes();
        ReplayRecorder::onStored = [this](const std::string& path) { stored = path; };
        GameBehaviour::SetPause(false, 1);
    }
    ~WindowReplayTest() override {
        ReplayRecorder::onStored = nullptr;
        runtime.reset();
        GameBehaviour::SetPause(false, 1);
        EJSaveData::ResetForTests();
    }

    bool Run(const std::function<bool()>& done) { return runtime->RunUntil(done, frameLimit); }

    // A key pressed in one frame and let go in the next, as a player's quick tap.
    void Tap(SDL_Scancode key) {
        test::PushKey(sdl->window(), SDL_KEYDOWN, key);
        runtime->RunFrame();
        test::PushKey(sdl->window(), SDL_KEYUP, key);
        runtime->RunFrame();
    }

    bool Click(const char* name) {
        engine::GameObject* widget = nullptr;
        if (!Run([&] { return (widget = engine::GameObject::Find(name)) && widget->activeInHierarchy(); }))
            return false;
        engine::Vector2 c[4];
        engine::Canvas::ScreenCorners(*widget->transformAs<engine::RectTransform>(), c);
        const float px = (c[0].x + c[2].x) * 0.5f, py = (c[0].y + c[2].y) * 0.5f;
        const int x = int(px), y = int(float(engine::Screen::height()) - py);
        for (Uint32 type : {Uint32(SDL_MOUSEMOTION), Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)})
            test::PushMouse(sdl->window(), type, x, y);
        runtime->RunFrames(3);
        return true;
    }

    std::string stored;
};

TEST_F(WindowReplayTest, APlayWithAPauseAnAdjustmentAndAContinuedGameOverReplaysToTheSameResult) {
    // Direct taps on cell (1, 1), the key S; the notes from 3 s to 7 s go unpressed into a game over.
    std::string sheet;
    std::vector<int> taps;
    for (float sec : noteSec) taps.push_back(int(sec * 1000));
    for (int ms = 3000; ms <= 7000; ms += 250) taps.push_back(ms);
    std::sort(taps.begin(), taps.end());
    PlaySelection selection;
    selection.vid = "korvDemo001";
    selection.title = "Demo";
    selection.sec = 60;
    selection.level = Game::Level::Crazy;
    selection.directTap = true;
    selection.replacementSheet = test::PlaySceneSession::TapSheet(taps, 14000);
    ASSERT_TRUE(PlaySetup::WriteSession(selection).ok);
    engine::SceneManager::LoadScene(std::string(PlaySceneBuilder::sceneName));
    ASSERT_TRUE(Run([] { return LoadingPanel::I && LoadingPanel::I->actionOnPlay; }));
    LoadingPanel::I->OnPlay(1.0f);

    // The first three notes on time (a little late: the frame after the clock reaches them).
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Run([&] { return Game::Sec() >= noteSec[i]; }));
        Tap(SDL_SCANCODE_S);
    }
    // Paused between notes: one frame more of adjustment, then on.
    ASSERT_TRUE(Run([&] { return Game::Sec() >= 2.2f; }));
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(GameBehaviour::pause());
    ASSERT_TRUE(Click("btnAdjustInc"));
    EXPECT_EQ(EJSaveData::GetInt(SaveKey::adjustFrame, 0), 1);
    ASSERT_TRUE(Click("btnPlay"));
    // The window loses the focus and gets it back: the play pauses until the player goes on.
    test::PushWindowEvent(sdl->window(), SDL_WINDOWEVENT_FOCUS_LOST);
    runtime->RunFrames(2);
    test::PushWindowEvent(sdl->window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    runtime->RunFrames(2);
    ASSERT_TRUE(GameBehaviour::pause());
    ASSERT_TRUE(Click("btnPlay"));
    ASSERT_TRUE(Run([&] { return Game::Sec() >= noteSec[2]; }));
    Tap(SDL_SCANCODE_S);

    // Misses until the gauge runs out; the continue shows after 1.5 s and rewinds 3 s.
    // (The notes still waiting after the rewind may run it out again: each game over is continued.)
    ASSERT_TRUE(Run([] { return GameOverPanel::IsOpen(); }));
    for (int i = 3; i < 6; ++i) {
        ASSERT_TRUE(Run([&] { return GameOverPanel::IsOpen() || Game::Sec() >= noteSec[i]; }));
        if (GameOverPanel::IsOpen()) {
            ASSERT_TRUE(Click("bContinue"));
            ASSERT_TRUE(Run([] { return !GameBehaviour::pause(); }));
            --i;
            continue;
        }
        Tap(SDL_SCANCODE_S);
    }
    ASSERT_TRUE(Run([] { return ResultPanel::I != nullptr; }));
    runtime->RunFrames(2);
    ASSERT_FALSE(stored.empty()) << "the play was recorded";
    const ResultPoints live = ResultPanel::I->resultPoints;
    EXPECT_GE(live.Get(Note::Eval::Perfect) + live.Get(Note::Eval::Great) + live.Get(Note::Eval::Good), 4);
    EXPECT_GE(live.pressOffsets.size(), 6u);
    EXPECT_GT(Game::I->gameOverCount, 0);

    std::string error;
    const auto file = ReplayFile::Load(stored, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_TRUE(file->window);
    EXPECT_TRUE(file->direct);
    EXPECT_EQ(file->adjustFrame, 0) << "the adjustment the play started with";
    EXPECT_FALSE(file->input.frames.empty());
    std::string difference;
    EXPECT_TRUE(file->SameResult(live, &difference)) << difference;

    // Replayed headless in another data folder: the same evaluations and offsets to the bit.
    test::TempDir other;
    const auto replay = test::KorvaneCommand::Run(other, "replay " + stored);
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    const auto result = nlohmann::json::parse(replay.out);
    EXPECT_EQ(result["evals"]["perfect"], live.Get(Note::Eval::Perfect));
    EXPECT_EQ(result["evals"]["miss"], live.Get(Note::Eval::Miss));
    EXPECT_EQ(result["score"], live.score);
    EXPECT_TRUE(result["gameOver"].get<bool>());

    // And in a window of its own (SDL's offscreen driver), on the recorded frame times.
    const auto watched = test::KorvaneCommand::RunWithOffscreenWindow(other, "replay " + stored);
    EXPECT_EQ(watched.exitCode, 0) << watched.err;
    EXPECT_EQ(nlohmann::json::parse(watched.out)["score"], live.score);
}

}  // namespace
}  // namespace korvane
