#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/VideoConfig.h"

namespace korvane {

// A list of video references; its JSON is {"videoConfigs":[...]}, the form in which remote
// configuration delivers the recommended videos.
struct VideoConfigList {
    // None until the list has an array: a JSON text without the member leaves it so.
    std::optional<std::vector<VideoConfig>> videoConfigs;

    std::string GetJson() const;
    // None when the text is not a JSON object. A member "videoConfigs" that is no array of
    // objects is left out, so the list has no array.
    static std::optional<VideoConfigList> LoadFromJson(std::string_view json);

    // A list without an array takes `vcs` as it is. Otherwise the existing entries are kept in
    // order without repeated ids, then the entries of `vcs` whose id is not there yet.
    void Append(const std::vector<VideoConfig>& vcs);
    // The first entry with that id, or null (also when the list has no array).
    VideoConfig* Find(std::string_view vid);
    // The position of the first entry with that id, or -1.
    static int FindIndex(std::string_view vid, const std::vector<VideoConfig>& vcList);

    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("videoConfigs", self.videoConfigs);
    }
};

}  // namespace korvane
