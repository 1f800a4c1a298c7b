// yt-dlp as the korvane executable runs it: a stand-in for the tool (the setting "ytDlpPath" in the
// data folder's settings.json) that answers slowly, or not at all, and what it leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/ChildProcess.h"
#include "tests/support/KorvaneCommand.h"
#include "tests/support/LoopbackFileServer.h"
#include "tests/support/ProcessAlive.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

const std::string kSheet = std::string(KORVANE_FIXTURES_DIR) + "/replay_taps.sheet.txt";

// The stand-in tool, named in the data folder's settings.
void UseFakeYtDlp(const test::TempDir& dir, const std::string& body) {
    const fs::path tool = dir.path() / "fake-yt-dlp";
    std::ofstream(tool) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(tool, fs::perms::owner_all);
    std::ofstream(dir.path() / "settings.json") << R"({"ytDlpPath": ")" << tool.string() << R"("})";
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool Alive(pid_t pid) { return korvane::test::ProcessAlive(pid); }

std::vector<pid_t> PidsIn(const fs::path& file) {
    std::ifstream in(file);
    std::vector<pid_t> pids;
    for (pid_t pid; in >> pid;) pids.push_back(pid);
    return pids;
}

// The headless frames run far faster than real time; the wait for the tool does not follow them.
TEST(YtDlpRunTest, AHeadlessPlayWaitsForASlowYtDlpInRealTime) {
    test::TempDir dir;
    const fs::path served = dir.path() / "served";
    fs::create_directories(served);
    fs::create_symlink(KORVANE_DEMO_MEDIA_DIR "/korvDemo001.mp4", served / "muxed.mp4");
    const test::LoopbackFileServer server(served);
    UseFakeYtDlp(
        dir, "sleep 1\necho '{\"url\":\"" + server.Url("muxed.mp4") + "\",\"vcodec\":\"avc1\",\"acodec\":\"mp4a\"}'");

    const auto run = test::KorvaneCommand::Run(dir, "play abcdefghijk --autoplay --sheet " + kSheet);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"finished\":true"), std::string::npos) << run.out << run.err;
}

// The game ends while yt-dlp is still at work: a play in a window (offscreen) that takes its
// screenshot after a few seconds and exits.
TEST(YtDlpRunTest, AGameThatEndsWhileYtDlpRunsLeavesNoProcessBehind) {
    test::TempDir dir;
    const fs::path pids = dir.path() / "pids";
    UseFakeYtDlp(dir, "sleep 30 & echo $$ $! > " + pids.string() + "\nwait");
    engine::ChildProcess::Options options;
    options.arguments = {KORVANE_BUILD_DIR "/app/korvane",
                         "--data-dir",
                         dir.str(),
                         "--screenshot",
                         (dir.path() / "shot.png").string(),
                         "--frames",
                         "180",
                         "play",
                         "abcdefghijk",
                         "--sheet",
                         kSheet};
    options.environment = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};
    engine::ChildProcess game;
    ASSERT_TRUE(game.Start(std::move(options))) << game.error();
    std::vector<pid_t> tool;
    ASSERT_TRUE(WaitFor(
        [&] {
            game.Poll();
            if (tool.empty() && PidsIn(pids).size() == 2) tool = PidsIn(pids);
            return game.done();
        },
        60.0));
    EXPECT_EQ(game.state(), engine::ChildProcess::State::Finished);
    EXPECT_EQ(game.exitCode(), 0) << game.errorOutput();
    ASSERT_EQ(tool.size(), 2u) << "yt-dlp was not started: " << game.errorOutput();
    for (pid_t pid : tool) EXPECT_TRUE(WaitFor([&] { return !Alive(pid); }, 2.0)) << "left behind: " << pid;
}

}  // namespace
}  // namespace korvane
