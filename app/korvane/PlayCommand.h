#pragma once
#include <CLI/CLI.hpp>

#include <string>

#include "app/korvane/Launcher.h"

namespace korvane::app {

// `korvane play VIDEO [--speed 0.5|1]`: resolves VIDEO (a video id, a watch address, or a local
// file, which is copied into the video library) and plays it to its end; headless, it prints
// the result as JSON.
class PlayCommand {
public:
    void Add(CLI::App& cli);
    bool parsed() const { return command_ && command_->parsed(); }
    int Run(const GlobalOptions& options);

private:
    CLI::App* command_ = nullptr;
    std::string video_;
    float speed_ = 1.0f;
};

}  // namespace korvane::app
