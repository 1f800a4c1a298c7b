#pragma once
#include <CLI/CLI.hpp>

#include <string>

#include "app/korvane/Launcher.h"
#include "app/korvane/WindowJob.h"

namespace korvane::app {

// `korvane edit VIDEO [--step | --test] [--input SCRIPT]`: makes the player's own beat sheet for VIDEO
// (an id, a watch address or a local file, as `play` takes it). Without an option the recording scene
// opens (over an existing edit record the create panel's question comes first); --step opens the
// step editor and --test a test play of the edit record, both refused (exit 2) when the edit record
// is another video's. In a window every exit of the editor shows the create panel, so the whole
// workflow runs in one window, and its Back ends the run. Headless, the loading panel's play button
// is pressed for you, an --input script replays from the start of the video, and the first exit ends
// the run with the edit record (vid, sheet, grade) printed as JSON; a run whose sheet could not be
// saved exits 1.
class EditCommand {
public:
    void Add(CLI::App& cli);
    bool parsed() const { return command_ && command_->parsed(); }
    int Run(const GlobalOptions& options, const WindowJobOptions& window);

private:
    CLI::App* command_ = nullptr;
    std::string video_;
    bool step_ = false;
    bool test_ = false;
    std::string input_;
};

}  // namespace korvane::app
