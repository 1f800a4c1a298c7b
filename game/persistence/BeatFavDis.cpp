/*
 * Keeps the player's liked, disliked and played beats as one record that is read from the save
 * store, changed in memory and written back whole. The changing methods work on this object's
 * lists and then hand all three to the store, so take a fresh copy with GetInstance before a
 * change: an older copy would replace newer lists.
 */
#include "game/persistence/BeatFavDis.h"

#include "engine/core/Debug.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/IdList.h"

namespace korvane {

BeatFavDis BeatFavDis::GetInstance() {
    BeatFavDis record = EJSaveData::GetClass(key, BeatFavDis{});
    engine::Debug::Log("dislikes=" + IdList::Joined(record.dislikes) +
                       " favorites=" + IdList::Joined(record.favorites));
    return record;
}

bool BeatFavDis::IsInDislikes(std::string_view bid) const { return IdList::Contains(dislikes, bid); }
bool BeatFavDis::IsInFavorites(std::string_view bid) const { return IdList::Contains(favorites, bid); }
bool BeatFavDis::IsInHistory(std::string_view bid) const { return IdList::Contains(history, bid); }

bool BeatFavDis::SetDislikes(std::string_view bid, bool dislike) {
    Mark(dislikes, favorites, bid, dislike);
    return Store();
}

bool BeatFavDis::SetFavorites(std::string_view bid, bool like) {
    Mark(favorites, dislikes, bid, like);
    return Store();
}

// The cut comes after the insertion: with 30 ids held, a new one makes 31 and the oldest goes.
bool BeatFavDis::AddHistory(std::string_view bid) {
    IdList::MoveToFront(history, bid);
    IdList::CutTo(history, maxCount);
    return Store();
}

// Only the chosen list can grow, so only it is cut. Taking a mark off leaves the opposite list as
// it is.
void BeatFavDis::Mark(std::vector<std::string>& chosen, std::vector<std::string>& opposite, std::string_view bid,
                      bool on) {
    if (on) {
        IdList::MoveToFront(chosen, bid);
        IdList::Remove(opposite, bid);
    } else {
        IdList::Remove(chosen, bid);
    }
    IdList::CutTo(chosen, maxCount);
}

bool BeatFavDis::Store() const {
    EJSaveData::SetClass(key, *this);
    return EJSaveData::Save();
}

}  // namespace korvane
