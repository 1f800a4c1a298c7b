// The recommended-video lists of remote configuration.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "game/persistence/VideoConfigList.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto list = VideoConfigList::LoadFromJson(fuzz::AsText(data, size));
    if (!list) return 0;
    // What the list writes, it reads back the same.
    const std::string json = list->GetJson();
    const auto again = VideoConfigList::LoadFromJson(json);
    if (!again || again->GetJson() != json) __builtin_trap();
    const std::vector<VideoConfig> copy = list->videoConfigs.value_or(std::vector<VideoConfig>{});
    list->Append(copy);
    for (const VideoConfig& entry : copy)
        if (list->Find(entry.vid) == nullptr) __builtin_trap();
    return 0;
}
