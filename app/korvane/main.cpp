// korvane: the game, and its command-line jobs.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>

#include "app/korvane/CatalogCommands.h"
#include "app/korvane/EditCommand.h"
#include "app/korvane/GenerateCommand.h"
#include "app/korvane/Launcher.h"
#include "app/korvane/PlayCommand.h"
#include "app/korvane/ReplayCommand.h"
#include "app/korvane/WindowJob.h"
#include "engine/app/Application.h"
#include "engine/app/BuildSettings.h"
#include "engine/app/StartupError.h"
#include "engine/core/Debug.h"

int main(int argc, char** argv) {
    using korvane::app::GlobalOptions;
    // Under a file size limit (ulimit -f) a write past it would kill the game mid-save; ignored, the
    // write fails with EFBIG instead, and the save reports it and keeps the old file as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);

    CLI::App cli{"Korvane: a rhythm game played over any video.", "korvane"};
    cli.set_version_flag("--version", [] {
        // The version text is a setting of the build.
        (void)engine::BuildSettings::Load(engine::Application::DefaultAssetsFolder() + "/build-settings.json", "");
        return "korvane " + engine::BuildSettings::GetString("version", KORVANE_VERSION_TEXT);
    });
    GlobalOptions options;
    cli.add_flag("--headless", options.headless, "Run without a window, on the simulated clock");
    cli.add_option("--data-dir", options.dataDir, "Folder for the game's data and preferences")->type_name("DIR");
    korvane::app::WindowJobOptions window;
    korvane::app::AddWindowOptions(cli, window, options);
    cli.footer("Without a subcommand korvane opens the game window on the title screen.");
    // The global options may also come after a subcommand: korvane play VIDEO --headless.
    cli.fallthrough();
    int exitCode = 0;
    korvane::app::AddGenerateCommand(cli, options, exitCode);
    korvane::app::AddCatalogCommands(cli, options, exitCode);

    korvane::app::PlayCommand play;
    play.Add(cli);
    CLI::App* calibrate = cli.add_subcommand(
        "calibrate", "Tap along with clicks in a window to find your timing adjustment (\"adjustFrame\")");
    korvane::app::EditCommand edit;
    edit.Add(cli);
    korvane::app::ReplayCommand replay;
    replay.Add(cli);

    try {
        // generate runs inside the parse, in its callback.
        CLI11_PARSE(cli, argc, argv);
        if (play.parsed()) {
            // Subcommands run from a terminal or a script: warnings and errors go to stderr in every build.
            engine::Debug::ShowOnConsoleFrom(engine::LogLevel::Warning);
            return play.Run(options, window);
        }
        if (calibrate->parsed()) {
            if (options.headless) {
                std::fputs("korvane calibrate: the calibration needs a window and sound; leave out --headless\n",
                           stderr);
                return 2;
            }
            window.scene = "OffsetCalibrationScene";
            auto runtime = korvane::app::StartEngine(options);
            return korvane::app::RunWindow(*runtime, window);
        }
        if (replay.parsed()) {
            engine::Debug::ShowOnConsoleFrom(engine::LogLevel::Warning);
            return replay.Run(options);
        }
        if (edit.parsed()) {
            engine::Debug::ShowOnConsoleFrom(engine::LogLevel::Warning);
            return edit.Run(options, window);
        }
        if (!cli.get_subcommands().empty()) return exitCode;
        auto runtime = korvane::app::StartEngine(options);
        return korvane::app::RunWindow(*runtime, window);
    } catch (const engine::StartupError& e) {
        engine::Debug::ShowOnConsoleFrom(engine::LogLevel::Error);
        engine::Debug::LogError(std::string("korvane does not start: ") + e.what());
        return 1;
    }
}
