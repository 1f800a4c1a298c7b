/*
 * Starts real programs through ChildProcess and checks their output, exit status, environment and
 * end. Command and Shell build the options, Start launches the child, and RunUntil then turns
 * headless frames, during which output is collected, time-outs are noticed and stopped children
 * are followed to their end. Once the frame loop has been left, the owner has to call Poll itself.
 * The count of live children is static, so it covers the whole test process and not a single
 * ChildProcess.
 */
#include "engine/core/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/Runtime.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/ProcessAlive.h"

using engine::ChildProcess;
using State = engine::ChildProcess::State;
using korvane::test::HeadlessApp;

namespace {

namespace fs = std::filesystem;

// A time-out of 0 sets no limit; the tests that leave it out expect long sleeps to be still
// running until something stops them.
ChildProcess::Options Command(std::vector<std::string> arguments, double timeoutSeconds = 0) {
    ChildProcess::Options options;
    options.arguments = std::move(arguments);
    options.timeoutSeconds = timeoutSeconds;
    return options;
}

// The whole script is one argument after -c, so the shell interprets everything in it. Command
// alone passes its arguments on with no such step.
ChildProcess::Options Shell(const std::string& script, double timeoutSeconds = 0) {
    return Command({"/bin/sh", "-c", script}, timeoutSeconds);
}

// Frames with real time in between: the headless clock alone would race far ahead of the child.
bool RunUntil(HeadlessApp& app, const std::function<bool()>& done, double seconds = 10.0) {
    // The steady clock is not moved by changes to the system time, so the deadline is real elapsed
    // time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // One frame runs before the condition is looked at, so it sees what that frame collected.
        // When time runs out the result is false and the caller's ASSERT stops the test.
        app.RunFrames(1);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool Alive(pid_t pid) { return korvane::test::ProcessAlive(pid); }

// A child of our child is not ours to wait for with waitpid, so its end can only be polled.
// Signals also take a moment to act, hence the grace period.
bool GoneWithin(pid_t pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Alive(pid)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A set, because the order in which env and ls print does not matter here. The newline at the end
// of the text adds no empty entry: "a\nb\n" gives just a and b.
std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

TEST(ChildProcessTest, ArgumentsReachTheProgramAsTheyAreAndItsOutputAndExitAreCollected) {
    HeadlessApp app;
    const fs::path marker = app.dataDir().path() / "shell-ran";
    // Both forms of command substitution would create the marker file if any shell saw this text,
    // so a missing marker shows that none did.
    const std::string hostile = "$(touch " + marker.string() + "); `touch " + marker.string() + "` | ; & > <";
    ChildProcess child;
    // No argument follows the script, so $1 is empty and standard output is a bare newline. What
    // counts here is the text on standard error and the exit code 3, which still ends in Finished
    // and not in Failed.
    ASSERT_TRUE(child.Start(Shell("printf '%s\\n' \"$1\"; echo oops >&2; exit 3", 0))) << child.error();
    ChildProcess echo;
    // The program is named without a slash, so it is looked up in PATH. printf repeats its format
    // for each further argument: two arguments give two bars, and splitting "two words" at the
    // space would give a third.
    ASSERT_TRUE(echo.Start(Command({"printf", "%s|", hostile, "two words"}))) << echo.error();
    ASSERT_TRUE(RunUntil(app, [&] { return child.done() && echo.done(); }));
    EXPECT_EQ(child.state(), State::Finished);
    EXPECT_EQ(child.exitCode(), 3);
    EXPECT_EQ(child.errorOutput(), "oops\n");
    EXPECT_EQ(echo.output(), hostile + "|two words|") << "one argument each, no shell in between";
    EXPECT_EQ(echo.exitCode(), 0);
    EXPECT_FALSE(fs::exists(marker));
    // Both ChildProcess objects still exist here, so the count is of running processes and not of
    // objects.
    EXPECT_EQ(ChildProcess::liveCount(), 0);
}

TEST(ChildProcessTest, TheChildGetsANeutralFolderACleanEnvironmentAndNoneOfTheGamesFiles) {
    HeadlessApp app;
    const char* names[] = {"KORVANE_TEST_SECRET", "LD_LIBRARY_PATH", "http_proxy", "HTTPS_PROXY", "LC_TIME", "LANG"};
    // The variables are changed in the test process itself, so the old values are kept, with
    // nullopt for one that was not set and must be unset again.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        setenv(name, "set-by-test", 1);
    }
    // A file the game holds open without close-on-exec (as a library might).
    const int leaked = open((app.dataDir().path() / "held").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(leaked, 0);
    // Three sections separated by "---": the working folder, the environment, the open
    // descriptors. $$ is the shell's own process id, so the last one lists the shell's descriptors
    // and not the extra one ls opens to read the folder.
    ChildProcess::Options options = Shell("pwd; echo ---; env; echo ---; ls /proc/$$/fd");
    // LANG is also set in the game's environment above, so this entry shows that an addition wins
    // over an inherited value.
    options.environment = {{"EXTRA", "added"}, {"LANG", "C.UTF-8"}};
    ChildProcess child;
    ASSERT_TRUE(child.Start(std::move(options))) << child.error();
    ASSERT_TRUE(RunUntil(app, [&] { return child.done(); }));
    close(leaked);
    // Put back before the output is examined, so that an ASSERT below that returns early leaves
    // the environment as it was.
    for (const auto& [name, value] : saved) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }

    const std::string& out = child.output();
    // The 4 is the length of "---\n", here and in the substr calls below: the second search has to
    // start behind the first separator or it would find that one again.
    const size_t first = out.find("---\n"), second = out.find("---\n", first + 4);
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_EQ(out.substr(0, first), "/\n");
    std::set<std::string> variables;
    for (const std::string& line : Lines(out.substr(first + 4, second - first - 4))) variables.insert(line);
    EXPECT_TRUE(variables.count("http_proxy=set-by-test") && variables.count("HTTPS_PROXY=set-by-test") &&
                variables.count("LC_TIME=set-by-test"))
        << "the locale and the proxies pass, in both cases";
    EXPECT_TRUE(variables.count("EXTRA=added") && variables.count("LANG=C.UTF-8")) << "additions replace";
    for (const std::string& entry : variables) {
        // The check is a list of allowed names, so KORVANE_TEST_SECRET and LD_LIBRARY_PATH, both
        // set above, fail it if they get through, as does any other variable that is not listed.
        const std::string name = entry.substr(0, entry.find('='));
        // sh adds PWD of its own; everything else is what the game passed.
        const bool allowed = name == "PATH" || name == "HOME" || name == "LANG" || name.rfind("LC_", 0) == 0 ||
                             name == "http_proxy" || name == "HTTPS_PROXY" || name == "https_proxy" ||
                             name == "HTTP_PROXY" || name == "no_proxy" || name == "NO_PROXY" || name == "all_proxy" ||
                             name == "ALL_PROXY" || name == "EXTRA" || name == "PWD";
        EXPECT_TRUE(allowed) << entry;
    }
    // The descriptor held open above would show up here as a fourth number.
    EXPECT_EQ(Lines(out.substr(second + 4)), (std::set<std::string>{"0", "1", "2"})) << "only its own three";
}

// A child that reads its input to the end (a server watching stdin) runs on with an input pipe and
// sees the end as soon as it is stopped, even when it ignores SIGTERM; without one it sees it at once.
TEST(ChildProcessTest, AnInputPipeStaysOpenUntilTheChildIsStopped) {
    HeadlessApp app;
    ChildProcess plain;
    ASSERT_TRUE(plain.Start(Shell("cat; echo end-of-input")));
    // An ignored signal stays ignored in programs the shell starts, so cat does not react to
    // SIGTERM either. Just the end of its input lets it finish and the shell reach the last echo.
    ChildProcess::Options piped = Shell("trap '' TERM; echo ready; cat; echo end-of-input");
    piped.inputPipe = true;
    ChildProcess watching;
    ASSERT_TRUE(watching.Start(std::move(piped)));
    // Waiting for "ready" makes sure the trap is in place; a SIGTERM that came earlier would end
    // the shell and the last line would be missing.
    ASSERT_TRUE(RunUntil(app, [&] { return plain.done() && watching.output() == "ready\n"; }));
    EXPECT_EQ(plain.output(), "end-of-input\n");
    EXPECT_TRUE(watching.running());
    watching.Kill();
    ASSERT_TRUE(RunUntil(app, [&] { return watching.done(); }));
    // The second line was written after Kill, so the shell outlived the SIGTERM, cat saw its input
    // end, and output is still collected while a child is being stopped.
    EXPECT_EQ(watching.output(), "ready\nend-of-input\n");
}

TEST(ChildProcessTest, AProgramThatCannotRunFailsAtStartWithItsReason) {
    HeadlessApp app;
    const fs::path notExecutable = app.dataDir().path() / "script";
    // A file made by a stream has no execute permission, so running it is refused although it
    // exists and starts like a script.
    std::ofstream(notExecutable) << "#!/bin/sh\n";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"/nonexistent/tool"}, "No such file or directory"},
        {{"korvane-no-such-tool-in-path"}, "No such file or directory"},
        {{notExecutable.string()}, "Permission denied"},
        {{}, "no program to run"},
    };
    // The reason is there as soon as Start returns, with no frame run. A failed start also counts
    // as done, so a loop waiting for done() ends.
    for (const auto& c : cases) {
        ChildProcess child;
        EXPECT_FALSE(child.Start(Command(c.arguments)));
        EXPECT_EQ(child.state(), State::Failed);
        EXPECT_EQ(child.error(), c.error);
        EXPECT_TRUE(child.done());
    }
    EXPECT_EQ(ChildProcess::liveCount(), 0);
}

// The headless clock runs far ahead of real time; a child's time-out does not follow it.
TEST(ChildProcessTest, TheTimeOutIsRealTimeAndKillsWhatTheChildStarted) {
    HeadlessApp app;
    ChildProcess slowButInTime;
    ASSERT_TRUE(slowButInTime.Start(Shell("sleep 0.5; echo answer", 3.0)));
    ChildProcess hanging;
    // The shell starts sleep in the background, prints its process id and waits. Killing just the
    // shell would leave sleep running for 30 s.
    ASSERT_TRUE(hanging.Start(Shell("sleep 30 & echo $!; wait", 0.8)));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntil(app, [&] { return slowButInTime.done() && hanging.done(); }));
    // A headless frame adds 1/60 s, so 180 frames make 3 s, while each costs little more than the
    // 2 ms pause in RunUntil. Had the limit of 3.0 followed that clock, the first child could have
    // been stopped before its answer.
    EXPECT_GT(app.runtime().RealtimeSinceStartup(), 3.0)
        << "the frames alone passed the limit: " << app.runtime().RealtimeSinceStartup();
    EXPECT_EQ(slowButInTime.state(), State::Finished);
    EXPECT_EQ(slowButInTime.output(), "answer\n");
    EXPECT_EQ(hanging.state(), State::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // atoi stops at the newline and gives 0 for text without a number, which the next line rejects
    // before it is used as a process id.
    const pid_t sleeper = std::atoi(hanging.output().c_str());
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(GoneWithin(sleeper, 2.0)) << "the child's own child goes with it";
}

TEST(ChildProcessTest, DestructionKillsAndAChildThatIgnoresTermGetsKill) {
    HeadlessApp app;
    // Kept outside the block, because the ids are needed after the ChildProcess objects are gone.
    pid_t plain = -1, stubborn = -1;
    {
        ChildProcess a, b;
        ASSERT_TRUE(a.Start(Shell("sleep 30")));
        ASSERT_TRUE(b.Start(Shell("trap '' TERM; echo ready; while :; do sleep 0.05; done")));
        // The trap must be set before the block ends, or the SIGTERM would already end this child
        // and the step up to SIGKILL would go untested.
        ASSERT_TRUE(RunUntil(app, [&] { return b.output() == "ready\n"; }));
        plain = a.pid();
        stubborn = b.pid();
    }
    // The destructors do not have to finish the job: frames go on running until the children they
    // left behind are no longer counted.
    ASSERT_TRUE(RunUntil(
        app, [&] { return ChildProcess::liveCount() == 0; }, 5.0));
    // Checked at once, without the grace period of GoneWithin: a count of zero has to mean that
    // the processes are gone.
    EXPECT_FALSE(Alive(plain));
    EXPECT_FALSE(Alive(stubborn));
}

TEST(ChildProcessTest, OutputBeyondTheLimitIsDroppedWithoutStallingTheChild) {
    HeadlessApp app;
    // Three million bytes are far more than a pipe holds. If reading stopped at the limit of 1000,
    // head would block in write and never exit.
    ChildProcess::Options options = Command({"head", "-c", "3000000", "/dev/zero"});
    options.outputLimit = 1000;
    ChildProcess child;
    ASSERT_TRUE(child.Start(std::move(options)));
    // One that never stops writing: every frame still ends, and its time-out comes.
    ChildProcess::Options endless = Command({"yes"}, 0.5);
    endless.outputLimit = 1000;
    ChildProcess chatty;
    ASSERT_TRUE(chatty.Start(std::move(endless)));
    ASSERT_TRUE(RunUntil(app, [&] { return child.done() && chatty.done(); }));
    EXPECT_EQ(child.state(), State::Finished);
    // Exit code 0 shows that head could write everything; closing the pipe early would have ended
    // it with SIGPIPE.
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(child.output().size(), 1000u);
    EXPECT_TRUE(child.outputTruncated());
    EXPECT_EQ(chatty.state(), State::TimedOut);
    EXPECT_EQ(chatty.output().size(), 1000u);
}

// A normal quit from the frame loop, with the ChildProcess itself still alive.
TEST(ChildProcessTest, LeavingTheFrameLoopKillsEveryChildButOneKeptOnExit) {
    HeadlessApp app;
    ChildProcess running;
    // The background sleep again prints its process id, to show that leaving the loop reaches what
    // the child started too.
    ASSERT_TRUE(running.Start(Shell("sleep 30 & echo $!; wait")));
    ChildProcess::Options keptOptions = Shell("sleep 30");
    keptOptions.keepOnExit = true;
    ChildProcess kept;
    ASSERT_TRUE(kept.Start(std::move(keptOptions)));
    ASSERT_TRUE(RunUntil(app, [&] { return !running.output().empty(); }));
    int frames = 0;
    // Counts frames from the start of Run, not those RunUntil has already run, and asks to quit in
    // the third. Run then returns the code passed to RequestQuit.
    app.runtime().AddHook(engine::FramePhase::EndOfFrame, [&] {
        if (++frames == 3) app.runtime().RequestQuit(0);
    });
    EXPECT_EQ(app.runtime().Run(), 0);
    // Nobody called Kill or Poll on this object, yet its state is already final when Run returns.
    EXPECT_EQ(running.state(), State::Killed);
    EXPECT_TRUE(GoneWithin(std::atoi(running.output().c_str()), 2.0));
    EXPECT_TRUE(kept.running()) << "a browser the player opened is not closed with the game";
    EXPECT_TRUE(Alive(kept.pid()));
    // A negative id signals the whole process group, which works because the child leads a group
    // of its own. This also keeps the sleep from outliving the test.
    kill(-kept.pid(), SIGKILL);
    for (int i = 0; i < 500 && !kept.done(); ++i) {  // the loop is over: its owner polls
        kept.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Killed is the state of a child that ChildProcess stopped; one ended by a signal from
    // elsewhere counts as Finished. The loop above gives it up to 500 times 10 ms, 5 s.
    EXPECT_EQ(kept.state(), State::Finished);
}

}  // namespace
