#pragma once
#include <CLI/CLI.hpp>

#include "app/korvane/Launcher.h"

namespace korvane::app {

// `korvane generate VIDEO [--out FILE] [--seed N]`: the beat sheet a first play of VIDEO would
// generate, made headless as fast as the machine allows, with a progress bar on stderr. The sheet
// text goes to FILE, or to stdout. Sets `exitCode` when it runs.
void AddGenerateCommand(CLI::App& cli, GlobalOptions& options, int& exitCode);

}  // namespace korvane::app
