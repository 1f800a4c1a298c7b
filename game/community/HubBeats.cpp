/*
 * Fetches beats for the hub: one search across all videos, and the player's favourites one by one.
 * Both go through the account's catalog and hand items to a callback.
 */
#include "game/community/HubBeats.h"

#include <algorithm>

#include "game/community/PFBeat.h"
#include "game/community/PFUser.h"
#include "game/persistence/BeatFavDis.h"
#include "game/services/Util.h"
#include "game/services/WaitMaskPanel.h"

namespace korvane {

namespace {

PFBeat* Catalog() { return PFUser::I ? PFUser::I->pfBeat : nullptr; }

}  // namespace

bool HubBeats::SearchTopHot(std::function<void(const std::vector<playfab::CatalogItem>&)> onItems) {
    PFBeat* catalog = Catalog();
    if (!catalog) return false;
    catalog->SearchItems(
        PFBeat::Search::TopHot, std::nullopt,
        [catalog, onItems = std::move(onItems)] {
            if (onItems) onItems(catalog->searchResult.Items);
        },
        kTopHotCount);
    return true;
}

float HubBeats::FavoritesMaskSeconds(int count) {
    // Five favourites give 5 x 0.2 + 0.3 = 1.3 s; twenty would give 4.3 s and are held to 2.
    return std::clamp(static_cast<float>(count) * kFavoriteStepSec + kMaskExtraSec, 0.0f, kMaskMaxSec);
}

int HubBeats::FetchFavorites(Behaviour* owner, std::function<void(const playfab::CatalogItem&)> onItem) {
    const std::vector<std::string> favorites = BeatFavDis::GetInstance().favorites;
    // Without an account the count is still returned, but nothing is requested and no mask
    // appears.
    if (!Catalog() || favorites.empty()) return static_cast<int>(favorites.size());
    for (size_t k = 0; k < favorites.size(); ++k) {
        Util::Delay(owner, static_cast<float>(k) * kFavoriteStepSec, [id = favorites[k], onItem] {
            // Looked up again because the account may have changed during the delay.
            PFBeat* catalog = Catalog();
            if (!catalog) return;
            catalog->GetItem(id, [onItem](const playfab::CatalogItem* item) {
                if (item && onItem) onItem(*item);
            });
        });
    }
    WaitMaskPanel::Create(FavoritesMaskSeconds(static_cast<int>(favorites.size())));
    return static_cast<int>(favorites.size());
}

}  // namespace korvane
