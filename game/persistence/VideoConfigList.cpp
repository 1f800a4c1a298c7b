/*
 * Converts the list to and from JSON through engine::JsonRecord, merges lists by id and looks
 * entries up by linear search. A missing array is kept distinct from an empty one, so Append and
 * Find test for it before use.
 */
#include "game/persistence/VideoConfigList.h"

#include <unordered_set>
#include <utility>

#include "engine/core/JsonRecord.h"

namespace korvane {

std::string VideoConfigList::GetJson() const { return engine::JsonRecord::ToText(*this); }

std::optional<VideoConfigList> VideoConfigList::LoadFromJson(std::string_view json) {
    return engine::JsonRecord::FromText<VideoConfigList>(json);
}

void VideoConfigList::Append(const std::vector<VideoConfig>& vcs) {
    if (!videoConfigs) {
        videoConfigs = vcs;
        return;
    }
    std::vector<VideoConfig> merged;
    merged.reserve(videoConfigs->size() + vcs.size());
    std::unordered_set<std::string> seen;
    // as_const gives both pointers the same type, which the braced list needs. Ids A, B, A and
    // then B, C merge to A, B, C.
    for (const std::vector<VideoConfig>* source : {&*std::as_const(videoConfigs), &vcs})
        for (const VideoConfig& entry : *source)
            if (seen.insert(entry.vid).second) merged.push_back(entry);
    videoConfigs = std::move(merged);
}

// The pointer goes into the vector, so a later Append invalidates it.
VideoConfig* VideoConfigList::Find(std::string_view vid) {
    if (!videoConfigs) return nullptr;
    const int index = FindIndex(vid, *videoConfigs);
    return index < 0 ? nullptr : &(*videoConfigs)[static_cast<size_t>(index)];
}

int VideoConfigList::FindIndex(std::string_view vid, const std::vector<VideoConfig>& vcList) {
    for (size_t i = 0; i < vcList.size(); ++i)
        if (vcList[i].vid == vid) return static_cast<int>(i);
    return -1;
}

}  // namespace korvane
