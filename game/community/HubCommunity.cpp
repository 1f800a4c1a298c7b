/*
 * Gives the hub plain functions over the account and the catalog, so its callers handle strings,
 * flags and VideoConfig lists instead of PFUser and catalog items.
 */
#include "game/community/HubCommunity.h"

#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"

namespace korvane {

bool HubCommunity::AccountExists() { return PFUser::I != nullptr; }

bool HubCommunity::AccountLoggedIn() { return PFUser::I && PFUser::I->loginResult.has_value(); }

bool HubCommunity::CreateAccount(std::function<void()> onLogin) {
    // The flag PFUser hands over is ignored: onLogin runs the same way for either value.
    return PFUser::Create([onLogin = std::move(onLogin)](bool) {
        if (onLogin) onLogin();
    });
}

std::string HubCommunity::PlayerName() { return PFUser::LoadName(); }

void HubCommunity::SearchHotBeats(std::function<void(std::vector<VideoConfig>)> onResult) {
    // Without an account or catalog, onResult is not called at all, not even with an empty list.
    if (!PFUser::I || !PFUser::I->pfBeat) return;
    PFBeat* beat = PFUser::I->pfBeat;
    beat->SearchItems(
        PFBeat::Search::TopHot, std::nullopt,
        [beat, onResult = std::move(onResult)] {
            std::vector<VideoConfig> videos;
            // Nothing is merged: two beats of one video give two entries.
            for (const playfab::CatalogItem& item : beat->searchResult.Items) {
                const PFBeat::BeatDisplayProps props = PFBeat::BeatDisplayProps::FromJson(item.DisplayProperties);
                VideoConfig video;
                video.vid = props.vid;
                video.title = props.vtitle;
                video.sec = static_cast<float>(props.vsec);
                videos.push_back(std::move(video));
            }
            if (onResult) onResult(std::move(videos));
        },
        PFBeat::kRetryCount);
}

}  // namespace korvane
