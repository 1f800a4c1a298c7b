// `korvane` without a command, as a player starts it: the game window on the title screen, or,
// where no window can be shown, a message saying why.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "game/persistence/EJSaveData.h"
#include "tests/support/KorvaneCommand.h"
#include "tests/support/ProcessAlive.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace korvane::test {
namespace {

TEST(TitleCommandTest, WithoutADisplayItSaysWhyAndFails) {
    TempDir dir;
    const auto headless = KorvaneCommand::Run(dir, "");
    EXPECT_EQ(headless.exitCode, 1) << headless.err;
    EXPECT_NE(headless.err.find("needs a display"), std::string::npos) << headless.err;

    // No display at all: SDL's X11 driver finds none and the run falls back to no window.
    const auto none = KorvaneCommand::RunAsIs(dir, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",
                                              "--data-dir " + dir.str());
    EXPECT_EQ(none.exitCode, 1) << none.err;
    EXPECT_NE(none.err.find("DISPLAY"), std::string::npos) << none.err;
}

// The window opens on the title and stays open: the title records the install's first version in
// the save store, which this test reads once the run is stopped.
TEST(TitleCommandTest, WithAWindowItOpensTheTitleAndKeepsRunning) {
    TempDir dir;
    const std::string korvane = std::string(KORVANE_BUILD_DIR) + "/app/korvane";
    std::vector<std::string> args = {korvane, "--data-dir", dir.str()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("SDL_")) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, korvane.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);

    const std::filesystem::path saveFile = dir.path() / "Korvane.Korvane.data.json";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(saveFile) && ProcessAlive(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(ProcessAlive(pid)) << "the title waits for the player";
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(std::filesystem::exists(saveFile)) << "the title's first start saves \"ver\"";

    EJSaveData::ResetForTests();
    engine::AppOptions options;
    options.dataDir = dir.str();
    options.headless = true;
    engine::Application::Initialize(options);
    EXPECT_FLOAT_EQ(EJSaveData::GetFloat("ver", 0), 0.1f);
    EJSaveData::ResetForTests();
}

}  // namespace
}  // namespace korvane::test
