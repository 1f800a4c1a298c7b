#pragma once
#include <CLI/CLI.hpp>

#include <string>

#include "app/korvane/Launcher.h"

namespace korvane::app {

// `korvane replay FILE [--headless]`: plays a recorded play (`<data>/replays/*.replay`) again from
// its header (video, sheet, level, tap mode, speed, adjustment, screen size, seeds) and its input,
// stepping a recorded window play's frames by their recorded times with the clock taking the
// recorded readings of the video. In a window (of the recorded size) the player's own input is
// ignored from the press of play on; Escape stops the replay (exit 0). Prints the result JSON as `play --headless` does; changes no
// record and no setting (the save store stays in memory). Exit 0 when the result is the recorded
// one, 1 when it differs (or the play does not reach its result), 2 on a file that cannot be used.
class ReplayCommand {
public:
    void Add(CLI::App& cli);
    bool parsed() const { return command_ && command_->parsed(); }
    int Run(const GlobalOptions& options);

private:
    CLI::App* command_ = nullptr;
    std::string file_;
};

}  // namespace korvane::app
