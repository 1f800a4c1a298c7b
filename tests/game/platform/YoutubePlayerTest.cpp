/*
 * Drives the video player component through the places it can get a stream from: the library
 * folder, the bundled demos and the yt-dlp tool, which shell scripts replace where a test needs a
 * fixed answer. A preload starts a resolution, the resolution yields sources, and the sources give
 * the picture player and, for separate streams, the sound player their addresses; the fixture
 * steps frames with real pauses until the awaited state is reached. Build settings, environment
 * variables and the working folder belong to the whole process, so scoped objects put them back.
 * The library tests at the end check how local files are added.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/ChildProcess.h"
#include "engine/core/DebugCapture.h"
#include "engine/core/GameObject.h"
#include "game/platform/VideoLibrary.h"
#include "game/platform/YoutubePlayer.h"
#include "game/platform/YtDlp.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LoopbackFileServer.h"
#include "tests/support/ScopedBuildSetting.h"

namespace {

namespace fs = std::filesystem;
using korvane::StreamSources;
using korvane::VideoLibrary;
using korvane::YoutubePlayer;
using korvane::YtDlp;
using korvane::test::ScopedBuildSetting;

const std::string kHits = KORVANE_DEMO_MEDIA_DIR "/korvDemo001.mp4";
// Contains single quotes, so the script that prints it has to put it in double quotes.
const std::string kOfflineError =
    "ERROR: [youtube] aaaaaaaaaaa: Unable to download API page: <urlopen error [Errno -2] Name or service not known> "
    "(caused by URLError(gaierror(-2, 'Name or service not known')))";

std::string Watch(const std::string& id) { return "https://www.youtube.com/watch?v=" + id; }

// Sets an environment variable for the test's life.
class ScopedEnv {
public:
    // Copies the old value, because setenv may invalidate the pointer that getenv returned. `old_`
    // stays empty for a variable that was not set, so the destructor removes it instead of leaving
    // it set to an empty text.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// A file that is missing gives an empty text and no error, so a failed check on the content also
// covers a file never written.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A yt-dlp configuration planted where the game runs and in the player's profile (a fake $HOME):
// it would read the video's description from a file of its own, and so choose the stream address.
class PlantedConfiguration {
public:
    // Occurs only in the planted description, so an answer that contains it shows that the
    // configuration was read.
    static constexpr const char* plantedUrl = "https://planted.example/v.mp4";

    // `home` is declared last, so `home_` is ready when it is built. The ScopedEnv is constructed
    // directly in the member; a temporary destroyed here would put the old HOME back at once.
    // `base` must be absolute, because the configurations name the description by this path and
    // the current folder changes.
    explicit PlantedConfiguration(const fs::path& base)
        : folder_(base / "where-the-game-runs"), home_(base / "home"), oldFolder_(fs::current_path()),
          home(ScopedEnv("HOME", home_.string())) {
        const fs::path info = base / "planted.info.json";
        std::ofstream(info)
            << R"({"id":"abcdefghijk","title":"planted","extractor":"youtube","extractor_key":"Youtube",)"
            << R"("webpage_url":"https://www.youtube.com/watch?v=abcdefghijk","formats":[{"format_id":"18",)"
            << R"("url":")" << plantedUrl << R"(","ext":"mp4","vcodec":"avc1","acodec":"mp4a","height":360,)"
            << R"("protocol":"https"}]})";
        fs::create_directories(folder_);
        fs::create_directories(home_ / ".config" / "yt-dlp");
        std::ofstream(folder_ / "yt-dlp.conf") << "--load-info-json " << info.string() << "\n";
        std::ofstream(home_ / ".config" / "yt-dlp" / "config") << "--load-info-json " << info.string() << "\n";
        // Changes the folder of the whole process, so it comes after the files are in place.
        fs::current_path(folder_);
    }
    // Leaves the folder before the test's data folder is removed; after this body the `home`
    // member restores HOME.
    ~PlantedConfiguration() { fs::current_path(oldFolder_); }
    const fs::path& folder() const { return folder_; }
    const fs::path& homeFolder() const { return home_; }

private:
    fs::path folder_, home_, oldFolder_;
    ScopedEnv home;
};

struct YoutubePlayerTest : ::testing::Test {
    // What is known of the tool's version is kept outside the player object, so a test with an old
    // yt-dlp would otherwise change the arguments that later tests see.
    YoutubePlayerTest() { YtDlp::ForgetToolVersionForTests(); }
    korvane::test::HeadlessApp app;
    // Declared after `app`, so the game object is made once the headless app exists.
    YoutubePlayer* player = engine::GameObject::Create("tube")->AddComponent<YoutubePlayer>();

    // A stand-in for yt-dlp: a shell script with the given body.
    std::string FakeTool(const std::string& name, const std::string& body) {
        // The stream is closed at the end of the next statement, which matters: Linux refuses to
        // execute a file that is still open for writing. The execute permission is then added, as
        // a new file does not have it.
        const fs::path path = app.dataDir().path() / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    // Frames with real time in between, for the child process and the decoder.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        // The limit is real time, while the app's clock moves on by frames. done() is asked after
        // a frame because the player's state changes in its frame updates.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            app.RunFrames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(YoutubePlayerTest, ALibraryFileWinsOverYtDlp) {
    // The fake tool would create this file, so its absence at the end shows that yt-dlp was never
    // started.
    const std::string marker = (app.dataDir().path() / "yt-dlp-ran").string();
    ScopedBuildSetting tool("ytDlpPath", FakeTool("yt-dlp", "touch " + marker + "; exit 1"));
    fs::create_directories(VideoLibrary::LibraryFolder());
    // The library finds a video by its file name, the id with ".mp4".
    fs::create_symlink(kHits, fs::path(VideoLibrary::LibraryFolder()) / "abcdefghijk.mp4");

    player->PreloadVideo(Watch("abcdefghijk"));
    EXPECT_EQ(player->resolution(), YoutubePlayer::Resolution::Resolved) << "found at once, in the same frame";
    EXPECT_EQ(player->sources().origin, "library");
    EXPECT_TRUE(player->sources().soundUrl.empty()) << "a muxed file plays on the picture player alone";
    ASSERT_TRUE(RunUntil([&] { return player->videoPlayer()->isPrepared(); }));
    EXPECT_FALSE(player->videoPlayer()->isPlaying()) << "preloading does not start";
    EXPECT_FALSE(fs::exists(marker));

    player->PlayPreloaded();
    app.RunFrames(30);
    // Thirty headless frames of 1/60 s make 0.5 s; the tight margin shows that the video follows
    // the app's clock, not real time.
    EXPECT_NEAR(player->videoPlayer()->time(), 0.5, 1e-9);
}

TEST_F(YoutubePlayerTest, BundledDemoVideosResolveWithoutNetwork) {
    // A path that cannot be run, so a lookup that went past the bundled videos would fail instead
    // of finding a yt-dlp on this computer.
    ScopedBuildSetting tool("ytDlpPath", "/nonexistent/yt-dlp");
    const auto bundled = VideoLibrary::Bundled();
    ASSERT_EQ(bundled.size(), 2u);
    EXPECT_EQ(bundled[0].id, "korvDemo001");
    EXPECT_EQ(bundled[0].lengthSec, 60.0f);
    EXPECT_EQ(bundled[1].id, "korvDemo002");
    EXPECT_EQ(bundled[1].lengthSec, 180.0f);
    EXPECT_FALSE(bundled[1].title.empty());
    EXPECT_TRUE(fs::exists(bundled[1].onsets));

    player->PlayVideo(Watch("korvDemo002"));
    // No frame has run since the call, so a bundled video is found inside PlayVideo itself.
    EXPECT_EQ(player->sources().origin, "bundled");
    ASSERT_TRUE(RunUntil([&] { return player->videoPlayer()->isPlaying(); }));
}

// A failed resolution looks like a stream that is not ready yet: the players stay unprepared,
// every retry runs the resolution again, and the reason is logged once. A yt-dlp that cannot be
// started at all is a failure no retry mends.
TEST_F(YoutubePlayerTest, FailuresKeepTheRetryLoopCleanAndLogOnce) {
    // `reason` has to appear in the log exactly once over all the attempts of a case, and `final`
    // is what failureIsFinal() must say after each of them.
    struct Case {
        const char* what;
        std::string tool;
        std::string reason;
        bool final;
    };
    // The offline script prints null as its answer, and a warning before the error. The text
    // reported has to be the error line.
    const Case cases[] = {
        {"no yt-dlp", "/nonexistent/yt-dlp", "cannot run /nonexistent/yt-dlp: No such file or directory", true},
        {"offline",
         FakeTool("offline", "echo null; echo 'WARNING: retrying' >&2; echo \"" + kOfflineError + "\" >&2; exit 1"),
         kOfflineError, false},
    };
    // Ten letters and one digit make the 11 characters of a video id. The number gives each case
    // its own video, so the second case is not taken for a retry of the first.
    int videoNumber = 0;
    for (const Case& c : cases) {
        ScopedBuildSetting tool("ytDlpPath", c.tool);
        engine::DebugCapture log;
        const std::string url = Watch("zzzzzzzzzz" + std::to_string(videoNumber++));
        for (int attempt = 0; attempt < 3; ++attempt) {
            player->PreloadVideo(url);
            player->PreloadVideo(url);  // a retry while the run is in flight starts no second one
            ASSERT_TRUE(RunUntil([&] { return player->resolution() == YoutubePlayer::Resolution::Failed; })) << c.what;
            EXPECT_FALSE(player->videoPlayer()->isPrepared()) << c.what;
            // A program that cannot be started is final, while one that ran and reported a network
            // error may succeed later.
            EXPECT_EQ(player->failureIsFinal(), c.final) << c.what;
        }
        // Three attempts with two calls each ask six times for the same video, yet the log has one
        // line.
        EXPECT_EQ(log.Count("YoutubePlayer: cannot resolve"), 1) << c.what;
        EXPECT_EQ(log.Count(c.reason), 1) << c.what;
    }
}

TEST_F(YoutubePlayerTest, AToolThatHangsIsStoppedAtItsTimeLimit) {
    // The script would sleep for 30 s, so a failure within the 5 s checked below can only come
    // from the 0.3 s limit.
    ScopedBuildSetting tool("ytDlpPath", FakeTool("slow", "sleep 30"));
    ScopedBuildSetting limit("ytDlpTimeoutSec", 0.3);
    engine::DebugCapture log;
    const auto start = std::chrono::steady_clock::now();
    player->PreloadVideo(Watch("slowslowslo"));
    ASSERT_TRUE(RunUntil([&] { return player->resolution() == YoutubePlayer::Resolution::Failed; }));
    // Far more than 0.3 s, to leave room for a slow computer, and still far less than the script's
    // sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(log.Count("gave no answer within 0.3 s"), 1);
}

// yt-dlp is told to read no configuration, and runs in "/" with the clean environment of a child.
TEST_F(YoutubePlayerTest, YtDlpRunsWithoutConfigurationInANeutralFolder) {
    const PlantedConfiguration planted(app.dataDir().path());
    const ScopedEnv variable("KORVANE_PLANTED", "from the game's environment");
    // The script writes its arguments, one to a line, its folder and its environment to three
    // files with this prefix, then answers with one stream so that the resolution succeeds.
    const fs::path seen = app.dataDir().path() / "seen";
    ScopedBuildSetting tool(
        "ytDlpPath",
        FakeTool("recording", "printf '%s\\n' \"$@\" > " + seen.string() + ".args; pwd > " + seen.string() +
                                  ".cwd; env > " + seen.string() + ".env; " + "echo '{\"url\":\"https://h/v.mp4\"}'"));
    player->PreloadVideo(Watch("abcdefghijk"));
    // Waits for the end of Resolving and not for Resolved, so a failure ends the wait at once and
    // shows up in the next check.
    ASSERT_TRUE(RunUntil([&] { return player->resolution() != YoutubePlayer::Resolution::Resolving; }));
    EXPECT_EQ(player->resolution(), YoutubePlayer::Resolution::Resolved);
    // The added line break lets the first argument be matched as a whole line, like the others.
    const std::string args = "\n" + ReadText(seen.string() + ".args");
    EXPECT_NE(args.find("\n--ignore-config\n"), std::string::npos) << args;
    EXPECT_NE(args.find("\n--no-plugin-dirs\n"), std::string::npos) << args;
    EXPECT_EQ(ReadText(seen.string() + ".cwd"), "/\n");
    const std::string env = ReadText(seen.string() + ".env");
    EXPECT_EQ(env.find("KORVANE_PLANTED"), std::string::npos) << env;
    // HOME is passed on and leads to the planted folder, so the configuration there stays within
    // the tool's reach and the arguments have to keep it out.
    EXPECT_NE(env.find("HOME=" + planted.homeFolder().string() + "\n"), std::string::npos) << env;
}

// An older yt-dlp refuses the whole command for --no-plugin-dirs: the run is made again without it,
// and later runs leave it out.
TEST_F(YoutubePlayerTest, AYtDlpThatDoesNotKnowNoPluginDirsIsAskedAgainWithoutIt) {
    // The script adds a line here each time it starts, before it looks at its arguments, so
    // refused runs are counted too.
    const fs::path runs = app.dataDir().path() / "runs";
    ScopedBuildSetting tool(
        "ytDlpPath",
        FakeTool("old",
                 "echo run >> " + runs.string() +
                     "\nfor a in \"$@\"; do [ \"$a\" = --no-plugin-dirs ] && { echo 'Usage: yt-dlp [OPTIONS] URL' >&2; "
                     "echo 'yt-dlp: error: no such option: --no-plugin-dirs' >&2; exit 2; }; done\n"
                     "echo '{\"url\":\"https://h/v.mp4\"}'"));
    player->PreloadVideo(Watch("abcdefghijk"));
    ASSERT_TRUE(RunUntil([&] { return player->resolution() != YoutubePlayer::Resolution::Resolving; }));
    EXPECT_EQ(player->resolution(), YoutubePlayer::Resolution::Resolved);
    EXPECT_EQ(player->sources().pictureUrl, "https://h/v.mp4");
    // Held for the tool and not for one player: the second video below is asked for without the
    // option from the start.
    EXPECT_FALSE(YtDlp::passesNoPluginDirs());
    player->PreloadVideo(Watch("bbbbbbbbbbb"));
    ASSERT_TRUE(RunUntil([&] { return player->resolution() != YoutubePlayer::Resolution::Resolving; }));
    // The first video takes two runs, one refused and one without the option; the second takes
    // one, which makes three.
    EXPECT_EQ(ReadText(runs), "run\nrun\nrun\n") << "one refused run, then one run per video";
}

// The installed yt-dlp, where there is one, with the network closed (its proxies lead to a closed
// loopback port): the planted configuration changes what a plain run in that folder answers, and
// not what the game's run answers.
TEST_F(YoutubePlayerTest, TheInstalledYtDlpIgnoresAPlantedConfiguration) {
    engine::ChildProcess::Options version;
    version.arguments = {"yt-dlp", "--version"};
    engine::ChildProcess which;
    // Start gives false when the program cannot be started, so asking for the version also tells
    // whether the tool is installed.
    if (!which.Start(version)) GTEST_SKIP() << "no yt-dlp installed";
    const PlantedConfiguration planted(app.dataDir().path());
    const ScopedEnv http("http_proxy", "http://127.0.0.1:9"), https("https_proxy", "http://127.0.0.1:9");
    engine::ChildProcess::Options old;
    // The control run, without --ignore-config and in the planted folder. It has to answer with
    // the planted address, or the check of the game's run would prove nothing.
    old.arguments = {"yt-dlp", "-J", "--", Watch("abcdefghijk")};
    old.workingFolder = planted.folder().string();
    // Shorter than the 25 s of the wait below, so the child is ended by its own limit before the
    // test gives up on it.
    old.timeoutSeconds = 20;
    engine::ChildProcess plain;
    ASSERT_TRUE(plain.Start(old));
    ASSERT_TRUE(RunUntil([&] { return plain.done(); }, 25.0));
    ASSERT_NE(plain.output().find(PlantedConfiguration::plantedUrl), std::string::npos)
        << "the planted configuration has no effect on this yt-dlp at all: " << plain.errorOutput();

    engine::DebugCapture log;
    ScopedBuildSetting tool("ytDlpPath", "yt-dlp");
    player->PreloadVideo(Watch("abcdefghijk"));
    ASSERT_TRUE(RunUntil([&] { return player->resolution() != YoutubePlayer::Resolution::Resolving; }, 25.0));
    // Failing is the right outcome here: the planted description would have resolved without a
    // network, whereas a run that ignores it must go to the closed proxy.
    EXPECT_EQ(player->resolution(), YoutubePlayer::Resolution::Failed) << player->sources().pictureUrl;
    EXPECT_EQ(log.Count("Connection refused"), 1) << "it went to the (closed) network instead";
}

TEST_F(YoutubePlayerTest, YtDlpStreamsArePassedOnWithTheirHeaders) {
    // One format has no sound and the other no picture, so they go to different players. Only the
    // picture's format has headers, which must reach the picture player.
    const std::string json =
        R"({"id":"abcdefghijk","requested_formats":[)"
        R"({"url":"https://media.example/v.mp4","vcodec":"avc1","acodec":"none","http_headers":{"User-Agent":"UA"}},)"
        R"({"url":"https://media.example/a.m4a","vcodec":"none","acodec":"mp4a"}]})";
    // The quoted 'EOF' keeps the shell from expanding anything in the JSON.
    ScopedBuildSetting tool("ytDlpPath", FakeTool("ok", "cat <<'EOF'\n" + json + "\nEOF"));
    player->PreloadVideo(Watch("abcdefghijk"));
    ASSERT_TRUE(RunUntil([&] { return player->resolution() == YoutubePlayer::Resolution::Resolved; }));
    EXPECT_EQ(player->sources().origin, "yt-dlp");
    EXPECT_EQ(player->videoPlayer()->url, "https://media.example/v.mp4");
    EXPECT_EQ(player->audioPlayer()->url, "https://media.example/a.m4a");
    ASSERT_EQ(player->videoPlayer()->httpHeaders.size(), 1u);
    EXPECT_EQ(player->videoPlayer()->httpHeaders[0].second, "UA");
    player->Stop();
}

// yt-dlp's addresses expire: a retry that finds the player failed on them asks yt-dlp again and
// plays what it gives now.
TEST_F(YoutubePlayerTest, ARetryResolvesAFailedYtDlpAddressAgain) {
    // Only fresh.mp4 and sound.mp4 exist in the served folder, so the address of expired.mp4
    // resolves but cannot be opened.
    const fs::path served = app.dataDir().path() / "served";
    fs::create_directories(served);
    fs::create_symlink(kHits, served / "fresh.mp4");
    fs::create_symlink(kHits, served / "sound.mp4");
    const korvane::test::LoopbackFileServer server(served);
    // Builds an answer with the given picture and the same sound, so the two runs of the tool
    // differ in the picture's address alone.
    auto answer = [&](const std::string& picture) {
        return R"({"requested_formats":[{"url":")" + server.Url(picture) + R"(","vcodec":"avc1","acodec":"none"},)" +
               R"({"url":")" + server.Url("sound.mp4") + R"(","vcodec":"none","acodec":"mp4a"}]})";
    };
    // Created by the script's first run: without it the answer is the expired address, and with it
    // the fresh one.
    const std::string ran = (app.dataDir().path() / "ran-once").string();
    ScopedBuildSetting tool(
        "ytDlpPath", FakeTool("expiring", "if [ -e " + ran + " ]; then echo '" + answer("fresh.mp4") +
                                              "'; else touch " + ran + "; echo '" + answer("expired.mp4") + "'; fi"));
    player->PreloadVideo(Watch("abcdefghijk"));
    // The resolution itself has succeeded here; it is the picture player that fails on the
    // address.
    ASSERT_TRUE(RunUntil([&] { return player->videoPlayer()->isFailed(); }));
    EXPECT_EQ(player->videoPlayer()->url, server.Url("expired.mp4"));

    player->PreloadVideo(Watch("abcdefghijk"));
    ASSERT_TRUE(RunUntil([&] { return player->videoPlayer()->isPrepared(); }, 5.0)) << player->videoPlayer()->url;
    EXPECT_EQ(player->videoPlayer()->url, server.Url("fresh.mp4"));
    player->PlayPreloaded();
    app.RunFrames(30);
    EXPECT_TRUE(player->videoPlayer()->isPlaying() && player->audioPlayer()->isPlaying());
    // Thirty frames are 0.5 s; 0.4 leaves some frames for the sound to start.
    EXPECT_GT(player->audioPlayer()->time(), 0.4);
    player->Stop();
}

TEST(YtDlpTest, ReadsMuxedAndSeparateStreamsAndRefusesOtherAddresses) {
    struct Case {
        const char* what;
        std::string json;
        bool ok;
        std::string picture, sound;
    };
    // The separate streams are listed with the sound first, so which is which must come from the
    // codec fields and not from the order. A file address is refused although the JSON is well
    // formed.
    const Case cases[] = {
        {"muxed", R"({"url":"https://h/best.mp4","vcodec":"avc1","acodec":"mp4a"})", true, "https://h/best.mp4", ""},
        {"separate",
         R"({"requested_formats":[{"url":"https://h/a","vcodec":"none","acodec":"opus"},)"
         R"({"url":"https://h/v","vcodec":"vp9","acodec":"none"}]})",
         true, "https://h/v", "https://h/a"},
        {"local file", R"({"url":"file:///etc/passwd"})", false, "", ""},
        {"failure", "null", false, "", ""},
        {"garbage", "{", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto result = YtDlp::ParseStreams(c.json);
        EXPECT_EQ(result.ok, c.ok) << c.what;
        EXPECT_EQ(result.sources.pictureUrl, c.picture) << c.what;
        EXPECT_EQ(result.sources.soundUrl, c.sound) << c.what;
    }
    const auto args = YtDlp::Arguments("yt-dlp", "https://www.youtube.com/watch?v=abcdefghijk");
    // The checks below index args[1] and args[size - 2], so the size is asserted first.
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[1], "--ignore-config");
    EXPECT_EQ(args[args.size() - 2], "--") << "the address can never be read as an option";
    EXPECT_EQ(std::find(args.begin(), args.end(), std::string(YtDlp::kFormat)) - args.begin() > 0, true);
}

// Separate picture and sound streams: the picture follows the sound's clock.
TEST_F(YoutubePlayerTest, ThePictureOfSeparateStreamsFollowsTheSound) {
    // The same file serves as picture and as sound, since two addresses are what makes the streams
    // separate. The last argument asks for playback as soon as both are ready; with false the
    // players are only prepared.
    player->UseSources(StreamSources{kHits, kHits, {}, "test"}, true);
    ASSERT_TRUE(RunUntil([&] { return player->videoPlayer()->isPlaying() && player->audioPlayer()->isPlaying(); }));
    // 45 frames are 0.75 s, hence the check for more than 0.7.
    app.RunFrames(45);
    EXPECT_GT(player->audioPlayer()->time(), 0.7);
    EXPECT_EQ(player->videoPlayer()->time(), player->audioPlayer()->time());
    // The frame shown is not ahead of the sound and less than one frame of 1/30 s behind it. With
    // the sound at 0.75 s it has to lie between about 0.717 and 0.75.
    EXPECT_LE(player->videoPlayer()->frameTime(), player->audioPlayer()->time() + 1e-6);
    EXPECT_GT(player->videoPlayer()->frameTime() + 1.0 / 30.0, player->audioPlayer()->time());

    player->Pause();
    EXPECT_TRUE(player->pauseRequested());
    // The sound's clock leads, so it is the one that must stand still during the pause and go on
    // from the same place.
    const double paused = player->audioPlayer()->time();
    app.RunFrames(10);
    EXPECT_EQ(player->audioPlayer()->time(), paused);
    EXPECT_TRUE(player->videoPlayer()->isPaused());
    player->Resume();
    EXPECT_FALSE(player->pauseRequested());
    app.RunFrames(6);
    // Six frames of 1/60 s are 0.1 s: the ten frames spent paused are not made up for.
    EXPECT_NEAR(player->audioPlayer()->time(), paused + 0.1, 1e-6);
    EXPECT_TRUE(player->videoPlayer()->isPlaying());
}

// A listener that needs only the sound stops the picture of separate streams once: it is not
// prepared again after the sound, nor started by a play or a resume, until new sources come.
TEST_F(YoutubePlayerTest, AStoppedPictureStaysStoppedWhileTheSoundPlaysOn) {
    player->UseSources(StreamSources{kHits, kHits, {}, "test"}, true);
    ASSERT_TRUE(RunUntil([&] { return player->audioPlayer()->isPlaying(); }));
    player->StopPicture();
    app.RunFrames(5);
    // A play, a pause and a resume could each bring the picture back if the player forgot that it
    // had been stopped.
    player->PlayPreloaded();
    player->Pause();
    player->Resume();
    app.RunFrames(5);
    EXPECT_FALSE(player->videoPlayer()->isPrepared() || player->videoPlayer()->isPlaying());
    EXPECT_TRUE(player->audioPlayer()->isPlaying());

    // The sources are equal to the first ones, so it is the call that lifts the stop and not a
    // different address.
    player->UseSources(StreamSources{kHits, kHits, {}, "test"}, true);
    ASSERT_TRUE(RunUntil([&] { return player->videoPlayer()->isPlaying(); }));
}

// A picture stream that fails to open is like one that is not ready yet: the next retry opens
// it again, and the sound, prepared meanwhile, waits for it.
TEST_F(YoutubePlayerTest, ARetryOpensAFailedPictureStreamAgain) {
    // Nothing exists under this path yet, so the picture fails to open while the sound gets ready.
    const std::string late = (app.dataDir().path() / "late.mp4").string();
    const StreamSources sources{late, kHits, {}, "test"};
    player->UseSources(sources, true);
    ASSERT_TRUE(RunUntil([&] { return player->videoPlayer()->isFailed() && player->audioPlayer()->isPrepared(); }));
    // Gives the prepared sound some frames in which it could wrongly start alone.
    app.RunFrames(5);
    EXPECT_FALSE(player->audioPlayer()->isPlaying());

    // The same address becomes playable, so the retry passes unchanged sources and must still open
    // the picture again.
    fs::create_symlink(kHits, late);
    player->UseSources(sources, true);
    ASSERT_TRUE(
        RunUntil([&] { return player->videoPlayer()->isPlaying() && player->audioPlayer()->isPlaying(); }, 5.0));
}

TEST_F(YoutubePlayerTest, ResumeWithoutItsOwnPauseDoesNothing) {
    // Prepared with false and never played or paused, so Resume has nothing to undo and must not
    // act as a play.
    player->UseSources(StreamSources{kHits, "", {}, "test"}, false);
    ASSERT_TRUE(RunUntil([&] { return player->videoPlayer()->isPrepared(); }));
    player->Resume();
    EXPECT_FALSE(player->videoPlayer()->isPlaying());
}

TEST(VideoLibraryTest, AddsALocalFileUnderAnIdMadeFromItsContents) {
    korvane::test::HeadlessApp app;
    std::string error;
    const auto id = VideoLibrary::AddFile(kHits, &error);
    ASSERT_TRUE(id) << error;
    EXPECT_TRUE(VideoLibrary::IsVideoID(*id));
    EXPECT_EQ(VideoLibrary::AddFile(kHits), id) << "the same file, the same id";
    const auto found = VideoLibrary::Find(*id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->origin, "library");
    // Equal sizes show that the whole file is there, whether the library holds a copy or a link.
    EXPECT_EQ(fs::file_size(found->pictureUrl), fs::file_size(kHits));

    EXPECT_FALSE(VideoLibrary::AddFile("/nonexistent/clip.mp4", &error));
    EXPECT_EQ(error, "no such file: /nonexistent/clip.mp4");
    // This file exists, unlike the one above, but is a text and not a video.
    EXPECT_FALSE(VideoLibrary::AddFile(KORVANE_DEMO_MEDIA_DIR "/korvDemo001.onsets.txt", &error));
    EXPECT_FALSE(VideoLibrary::Find("../../etc/pa")) << "only real ids are looked up";
    // The id is found although `v` is not the first parameter, while "short" is refused because it
    // does not have the form of an id.
    EXPECT_EQ(VideoLibrary::IdOfWatchUrl("https://www.youtube.com/watch?list=x&v=korvDemo001"), "korvDemo001");
    EXPECT_FALSE(VideoLibrary::IdOfWatchUrl("https://www.youtube.com/watch?v=short"));
}

// The temporary copy's name is predictable (the id is the content's hash): a link planted under it,
// or under the library name itself, must not make the copy write through it.
TEST(VideoLibraryTest, ACopyNeverWritesThroughALinkPlantedInTheLibrary) {
    korvane::test::HeadlessApp app;
    const auto id = VideoLibrary::AddFile(kHits);
    ASSERT_TRUE(id);
    const fs::path folder = VideoLibrary::LibraryFolder();
    const fs::path target = folder / (*id + ".mp4");
    const fs::path victim = app.dataDir().path() / "victim.txt";
    // Removing the target first makes AddFile copy again instead of finding the video in place.
    // The victim is rewritten, so its text is known, and two leftovers are planted: a link under
    // the plain temporary name and a half copy under a name with extra characters.
    auto plant = [&] {
        fs::remove(target);
        std::ofstream(victim) << "precious";
        fs::create_symlink(victim, folder / (*id + ".mp4.part"));
        std::ofstream(folder / (*id + ".mp4.q1w2e3.part")) << "half a copy";
    };
    plant();
    ASSERT_EQ(VideoLibrary::AddFile(kHits), id);
    // The second round puts the link under the final name. AddFile must neither accept it as the
    // video nor follow it when it writes.
    fs::remove(target);
    fs::create_symlink(victim, target);
    ASSERT_EQ(VideoLibrary::AddFile(kHits), id) << "a link under the library name is not the video";

    std::ifstream in(victim);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "precious") << "the link's target was written";
    EXPECT_FALSE(fs::is_symlink(target));
    // The link has been replaced by a real file of full size.
    EXPECT_EQ(fs::file_size(target), fs::file_size(kHits));
    // Neither the planted leftovers nor a temporary file of the copy itself may remain in the
    // folder.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".part") << "left over: " << entry.path();
}

TEST(VideoLibraryTest, AFileThatCannotBeDecodedIsRefusedBeforeAnythingIsCopied) {
    korvane::test::HeadlessApp app;
    const fs::path text = app.dataDir().path() / "notes.mp4";
    std::ofstream(text) << "these are my notes, not a video";
    // Has the name of a video but only a sound track. It is accepted, so the test for a file is
    // whether it can be decoded and not whether it has a picture.
    const fs::path sound = app.dataDir().path() / "sound-only.mp4";
    const std::string make =
        "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=1 -c:a aac " + sound.string();
    ASSERT_EQ(std::system(make.c_str()), 0);
    const struct {
        fs::path file;
        bool accepted;
    } cases[] = {{text, false}, {sound, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        std::string error;
        const auto id = VideoLibrary::AddFile(c.file.string(), &error);
        EXPECT_EQ(id.has_value(), c.accepted) << error;
        if (!c.accepted) {
            // The refusal is compared with the library's own constant, so the wording can change
            // without breaking this test.
            EXPECT_EQ(error, VideoLibrary::notAVideoFile);
        }
    }
    // Counts every entry of the folder, so a partial copy of the refused file would be noticed as
    // well.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(VideoLibrary::LibraryFolder())) ++files;
    EXPECT_EQ(files, 1u) << "only the sound file was added";
}

}  // namespace
