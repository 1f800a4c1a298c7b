#pragma once
#include <CLI/CLI.hpp>

#include <string>

#include "app/korvane/Launcher.h"
#include "app/korvane/WindowJob.h"

namespace korvane::app {

// `korvane play VIDEO [--sheet FILE] [--level L] [--direct] [--speed S] [--autoplay] [--input SCRIPT]`:
// plays VIDEO (a video id, a watch address, or a local file, which is copied into the video library)
// in mode AutoGenerate, as a play started from the hub would. With --sheet the file's sheet becomes the
// video's stored sheet first (a stored one is backed up); without, the first play generates the sheet
// and later plays replay it. Headless, the loading panel's play button is pressed for you and the result
// is printed as JSON; the times of an --input script count from that press, when the video starts. A
// headless play that runs past its length (plus a margin) is stopped and fails. --sheet and --input take
// regular files of a bounded size only. In a window, --autostart presses the play button for you and
// ends the run when the play ends, as a headless play does (for benchmarks and recordings). Without a
// display, a play needs --headless, --autostart or --screenshot.
class PlayCommand {
public:
    void Add(CLI::App& cli);
    bool parsed() const { return command_ && command_->parsed(); }
    // With `window.screenshot` set, the play button is pressed for you and the frame `window.frames`
    // of the play is saved as a PNG, which ends the run.
    int Run(const GlobalOptions& options, const WindowJobOptions& window);

private:
    CLI::App* command_ = nullptr;
    std::string video_;
    std::string sheet_;
    std::string level_ = "plain";
    bool direct_ = false;
    float speed_ = 1.0f;
    bool autoplay_ = false;
    bool autostart_ = false;
    std::string input_;
};

}  // namespace korvane::app
