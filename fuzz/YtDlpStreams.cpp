// The video description yt-dlp prints (-J), which carries what the video service sent.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/platform/YtDlp.h"

using namespace korvane;

namespace {

bool IsHttp(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const YtDlp::Result result = YtDlp::ParseStreams(std::string(fuzz::AsText(data, size)));
    // Streams found are web addresses only: nothing in the description can make the player open a file.
    if (result.ok && !IsHttp(result.sources.pictureUrl)) __builtin_trap();
    if (result.ok && !result.sources.soundUrl.empty() && !IsHttp(result.sources.soundUrl)) __builtin_trap();
    if (!result.ok && (!result.sources.pictureUrl.empty() || result.error.empty())) __builtin_trap();
    return 0;
}
