#pragma once
#include <functional>
#include <vector>

#include "game/Engine.h"
#include "game/platform/PlayFabModels.h"

namespace korvane {

// The community beats the hub lists beside its videos: the newest beats of all videos (its Hot tab,
// after the remote picks) and the player's liked beats (its VezaZivi tab). The hub makes a row of
// each item and plays a chosen one with FindUGCPanel::PlayBeat, after storing the item's video.
class HubBeats {
public:
    static constexpr int kTopHotCount = 50;
    static constexpr float kFavoriteStepSec = 0.2f;  // between two liked beats' requests
    static constexpr float kMaskExtraSec = 0.3f;
    static constexpr float kMaskMaxSec = 2.0f;

    // The newest beats of all videos; `onItems` gets them when they arrive (a failed search shows the
    // catalog's retry dialog). False, and nothing is called, without a player account.
    static bool SearchTopHot(std::function<void(const std::vector<playfab::CatalogItem>&)> onItems);
    // Fetches the liked beats, the k-th (from 0) k x 0.2 s of real time after the call, on coroutines
    // of `owner` (they end with it), behind a wait mask shown for FavoritesMaskSeconds; `onItem` gets
    // each item that arrives (one that is gone or failed is left out). The number of liked beats.
    static int FetchFavorites(Behaviour* owner, std::function<void(const playfab::CatalogItem&)> onItem);
    static float FavoritesMaskSeconds(int count);
};

}  // namespace korvane
