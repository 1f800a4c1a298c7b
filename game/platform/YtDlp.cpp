/*
 * Builds the yt-dlp command line, runs it as a child process and turns its outcome into stream
 * addresses or an error text. Start saves the request and calls Run; Poll stays empty until the
 * child is done, then hands over Outcome once. A successful exit leads on to ParseStreams, which
 * reads the printed JSON. A tool that refuses --no-plugin-dirs is run a second time without it,
 * and a static flag keeps later runs from passing it.
 */
#include "game/platform/YtDlp.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace korvane {

namespace {

// The tool's last "ERROR: ..." line, else its last line of output.
std::string LastErrorLine(const std::string& err) {
    // Both candidates are kept in one pass: a blank line does not replace the last line, and a
    // later ERROR line replaces an earlier one. Empty output gives an empty string, and Outcome
    // then leaves out the colon.
    std::string last, lastError;
    size_t start = 0;
    while (start < err.size()) {
        size_t end = err.find('\n', start);
        if (end == std::string::npos) end = err.size();
        const std::string line = err.substr(start, end - start);
        if (!line.empty()) last = line;
        if (line.rfind("ERROR:", 0) == 0) lastError = line;
        start = end + 1;
    }
    return lastError.empty() ? last : lastError;
}

bool IsHttp(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

std::vector<std::pair<std::string, std::string>> Headers(const nlohmann::json& format) {
    std::vector<std::pair<std::string, std::string>> headers;
    const auto found = format.find("http_headers");
    if (found == format.end() || !found->is_object()) return headers;
    for (const auto& [name, value] : found->items())
        if (value.is_string()) headers.emplace_back(name, value.get<std::string>());
    return headers;
}

// yt-dlp writes the codec name "none" for a track the format lacks, so that counts as absent, like
// a missing or non-text field.
bool Has(const nlohmann::json& format, const char* codec) {
    const auto found = format.find(codec);
    return found != format.end() && found->is_string() && *found != "none";
}

}  // namespace

std::vector<std::string> YtDlp::Arguments(const std::string& toolPath, const std::string& watchUrl, bool noPluginDirs) {
    std::vector<std::string> args = {toolPath, "--ignore-config"};
    if (noPluginDirs) args.push_back("--no-plugin-dirs");
    // The "--" ends the options, so an address that begins with a dash is still read as an
    // address; it must stay the last item before watchUrl.
    for (const char* a : {"-J", "--no-warnings", "--no-playlist", "--extractor-retries", "0", "-f", kFormat, "--"})
        args.emplace_back(a);
    args.push_back(watchUrl);
    return args;
}

void YtDlp::Start(const std::string& toolPath, const std::string& watchUrl, double timeoutSeconds) {
    toolPath_ = toolPath;
    watchUrl_ = watchUrl;
    timeoutSeconds_ = timeoutSeconds;
    noPluginDirs_ = !pluginDirsUnknown_;
    Run();
}

void YtDlp::Run() {
    engine::ChildProcess::Options options;
    options.arguments = Arguments(toolPath_, watchUrl_, noPluginDirs_);
    options.timeoutSeconds = timeoutSeconds_;
    options.outputLimit = kOutputLimitBytes;
    // Set whatever the child's start returns, because Poll does nothing without it and a failed
    // start would then go unreported.
    started_ = true;
    (void)child_.Start(std::move(options));  // a failure is the run's outcome, given by Poll
}

void YtDlp::Stop() {
    // With this cleared Poll returns nothing, so the killed run is not reported as a result.
    started_ = false;
    child_.Kill();
}

// Asks first whether this run passed the option: the rerun does not, so a refusal leads to one
// rerun at most.
bool YtDlp::RefusedNoPluginDirs() const {
    return noPluginDirs_ && child_.state() == engine::ChildProcess::State::Finished && child_.exitCode() == 2 &&
           child_.errorOutput().find("no such option: --no-plugin-dirs") != std::string::npos;
}

std::optional<YtDlp::Result> YtDlp::Poll() {
    if (!started_) return std::nullopt;
    child_.Poll();
    if (!child_.done()) return std::nullopt;
    if (RefusedNoPluginDirs()) {
        // Learned once per game: this yt-dlp predates the option (and has no plugin folders to skip
        // beyond the ones of the player's own profile).
        pluginDirsUnknown_ = true;
        // Run reads this flag, so it must be cleared first; the rerun is given the full time limit
        // again.
        noPluginDirs_ = false;
        Run();
        return std::nullopt;
    }
    started_ = false;
    return Outcome();
}

YtDlp::Result YtDlp::Outcome() const {
    using State = engine::ChildProcess::State;
    Result result;
    switch (child_.state()) {
        case State::Failed:
            result.error = "cannot run " + toolPath_ + ": " + child_.error();
            result.cannotRun = true;
            return result;
        case State::TimedOut: {
            char limit[32];
            std::snprintf(limit, sizeof limit, "%.1f", timeoutSeconds_);
            result.error = toolPath_ + " gave no answer within " + limit + " s";
            return result;
        }
        case State::Killed: result.error = toolPath_ + " was stopped"; return result;
        default: break;
    }
    if (child_.exitCode() != 0) {
        // "-J" prints "null" on failure: the exit code decides.
        const std::string line = LastErrorLine(child_.errorOutput());
        const std::string how = child_.signal() != 0 ? "signal " + std::to_string(child_.signal())
                                                     : "exit " + std::to_string(child_.exitCode());
        result.error = toolPath_ + " failed (" + how + ")" + (line.empty() ? "" : ": " + line);
        return result;
    }
    if (child_.outputTruncated()) {
        result.error = toolPath_ + " printed more than " + std::to_string(kOutputLimitBytes >> 20) + " MiB";
        return result;
    }
    return ParseStreams(child_.output());
}

YtDlp::Result YtDlp::ParseStreams(const std::string& json) {
    Result result;
    // The false turns exceptions off: broken JSON gives a discarded value, which is not an object
    // and so fails the next check, as the text null does.
    const auto info = nlohmann::json::parse(json, nullptr, false);
    if (!info.is_object()) {
        result.error = "yt-dlp printed no video description";
        return result;
    }
    auto url = [](const nlohmann::json& format) {
        const auto found = format.find("url");
        return found != format.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const auto requested = info.find("requested_formats");
    if (requested != info.end() && requested->is_array() && requested->size() >= 2) {
        for (const auto& format : *requested) {
            if (!format.is_object()) continue;
            // The first entry with a picture wins, and its headers are the ones kept; those of the
            // sound entry are not read.
            if (Has(format, "vcodec") && result.sources.pictureUrl.empty()) {
                result.sources.pictureUrl = url(format);
                result.sources.httpHeaders = Headers(format);
            } else if (Has(format, "acodec") && result.sources.soundUrl.empty()) {
                result.sources.soundUrl = url(format);
            }
        }
    } else {
        result.sources.pictureUrl = url(info);
        result.sources.httpHeaders = Headers(info);
    }
    // A picture address is required, while an empty sound address is accepted because it means a
    // muxed stream. On failure the sources are emptied so that no half-filled pair leaves with the
    // error.
    if (!IsHttp(result.sources.pictureUrl) || (!result.sources.soundUrl.empty() && !IsHttp(result.sources.soundUrl))) {
        result.error = "yt-dlp gave no http(s) stream address";
        result.sources = {};
        return result;
    }
    result.sources.origin = kOrigin;
    result.ok = true;
    return result;
}

}  // namespace korvane
