#include "app/korvane/GenerateCommand.h"

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/core/DataFile.h"
#include "engine/core/Debug.h"
#include "game/persistence/VideoNotesData.h"
#include "game/video/OfflineGenerator.h"
#include "game/video/YoutubeUrl.h"

namespace korvane::app {

namespace {

struct GenerateOptions {
    std::string video;
    std::string out;
    std::optional<int> seed;
};

// A bar redrawn in place on a terminal; elsewhere (a log) one line per tenth.
class ProgressBar {
public:
    ProgressBar() : terminal_(isatty(STDERR_FILENO) != 0) {}

    void Show(const OfflineGenerator::Progress& progress) {
        const int percent =
            progress.endSec > 0 ? std::clamp(int(progress.videoSec / progress.endSec * 100.0), 0, 100) : 0;
        if (percent == shown_ || (!terminal_ && percent / 10 == shown_ / 10)) return;
        shown_ = percent;
        constexpr int width = 30;
        const int filled = percent * width / 100;
        std::fprintf(stderr, "%sgenerating [%s%s] %3d%% %s / %s%s", terminal_ ? "\r" : "",
                     std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(), percent,
                     YoutubeUrl::GetTimeText(float(progress.videoSec)).c_str(),
                     YoutubeUrl::GetTimeText(float(progress.endSec)).c_str(), terminal_ ? "" : "\n");
        std::fflush(stderr);
    }
    void End() {
        if (terminal_ && shown_ >= 0) std::fputc('\n', stderr);
    }

private:
    bool terminal_;
    int shown_ = -1;
};

int Generate(const GlobalOptions& global, const GenerateOptions& options) {
    GlobalOptions headless = global;
    headless.headless = true;
    // The demuxer frees each packet's small records and then allocates the next packet's aligned
    // data: with glibc's fast bins that pair runs malloc_consolidate for nearly every packet (about
    // 5 % of a generation's time). Without them the small frees go to the thread cache or are
    // merged at once; the sheet is the same.
    mallopt(M_MXFAST, 0);
    // stdout carries the sheet; only warnings and errors reach the console, in every build.
    engine::Debug::SetConsoleLevel(engine::LogLevel::Warning);
    // The generator only reads the store (the player's timing adjustment); it saves nothing.
    auto runtime = StartEngine(headless, /*opensSaveStore=*/false);

    const auto started = std::chrono::steady_clock::now();
    ProgressBar bar;
    const OfflineGenerator::Result result =
        OfflineGenerator::Run(*runtime, options.video, options.seed, [&](const auto& p) { bar.Show(p); });
    bar.End();
    if (!result.error.empty()) {
        std::fprintf(stderr, "korvane generate: %s\n", result.error.c_str());
        return 1;
    }
    const std::string text = VideoNotesData::GetCSVFromNotes(result.sheet);
    if (options.out.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (isatty(STDOUT_FILENO)) std::fputc('\n', stdout);
        // A full disk or a closed pipe behind stdout loses the sheet: that is a failure, not a result.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "korvane generate: cannot write the sheet to standard output: %s\n",
                         std::strerror(errno));
            return 1;
        }
    } else {
        // A file is replaced whole or not at all (a failed write keeps what it held); a device, a FIFO
        // or the target of a link is written to as the shell's ">" would.
        std::string error;
        if (!engine::DataFile::WriteOutput(options.out, text, &error)) {
            std::fprintf(stderr, "korvane generate: %s\n", error.c_str());
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double videoSec = result.sheet.empty() ? 0.0 : result.sheet.back().msec / 1000.0;
    std::fprintf(stderr, "korvane generate: %zu records over %s in %.2f s (%.0f x real time)\n", result.sheet.size(),
                 YoutubeUrl::GetTimeText(float(videoSec)).c_str(), seconds, seconds > 0 ? videoSec / seconds : 0.0);
    return 0;
}

}  // namespace

void AddGenerateCommand(CLI::App& cli, GlobalOptions& global, int& exitCode) {
    auto options = std::make_shared<GenerateOptions>();
    CLI::App* command = cli.add_subcommand(
        "generate", "Generate the beat sheet of a video from its sound, as its first play would, and print its text");
    command->add_option("VIDEO", options->video, "A video file, or a YouTube address or id")->required();
    command->add_option("--out", options->out, "Write the sheet text to this file instead of stdout")
        ->type_name("FILE");
    command->add_option("--seed", options->seed, "Seed of the note cells and traces (otherwise taken from the clock)")
        ->type_name("N");
    command->fallthrough();
    command->callback([&global, &exitCode, options] { exitCode = Generate(global, *options); });
}

}  // namespace korvane::app
