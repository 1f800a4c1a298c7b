// Addresses reported by the web view, and duration texts.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "game/video/YoutubeUrl.h"

using namespace korvane;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    std::optional<std::string> normalized, id;
    const bool recognised = YoutubeUrl::TryNormalizeYoutubeUrlLocal(text, normalized, id);
    if (recognised != (normalized.has_value() && id.has_value())) __builtin_trap();
    // A normalised address of an id made of the service's id characters gives the same id again.
    const bool plainId =
        recognised &&
        id->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") == std::string::npos;
    if (plainId && YoutubeUrl::GetVideoID(*normalized) != id) __builtin_trap();
    YoutubeUrl::GetTimeText(text);
    YoutubeUrl::GetSec(text);
    if (size >= sizeof(float)) {
        float seconds;
        std::memcpy(&seconds, data, sizeof seconds);
        YoutubeUrl::GetTimeText(seconds);
    }
    return 0;
}
