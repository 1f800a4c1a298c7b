#pragma once
#include <CLI/CLI.hpp>

#include "app/korvane/Launcher.h"

namespace korvane::app {

// The community catalog from scripts, reached as the game reaches it (the account of the stored name,
// or of `--name NAME` on an install without one). A failed step prints its error head and report on
// stderr and exits with 1.
//   korvane beats VIDEO [--tab hot|new|hard|best]   a JSON array of the video's beats in that tab
//   korvane upload VIDEO --title T [--description D] [--sheet FILE]   prints the new item id
//   korvane download ITEM [--out FILE]              the beat's sheet text
// Each sets `exitCode` when it runs.
void AddCatalogCommands(CLI::App& cli, GlobalOptions& options, int& exitCode);

}  // namespace korvane::app
