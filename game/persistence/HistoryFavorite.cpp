/*
 * Keeps two capped id lists and decides when a video's saved record may go. Callers take a copy
 * from GetInstance, change it with AddHistory or SetFavorite, and Store writes the whole copy
 * back, so a copy held across another change overwrites that change.
 */
#include "game/persistence/HistoryFavorite.h"

#include "engine/core/Debug.h"
#include "game/persistence/EJSaveData.h"
#include "game/persistence/IdList.h"
#include "game/persistence/VideoNotesData.h"

namespace korvane {

HistoryFavorite HistoryFavorite::GetInstance() {
    HistoryFavorite record = EJSaveData::GetClass(key, HistoryFavorite{});
    engine::Debug::Log(" favorites=" + IdList::Joined(record.favorites));
    return record;
}

bool HistoryFavorite::IsInHistory(std::string_view vid) const { return IdList::Contains(history, vid); }

bool HistoryFavorite::IsFavorite(std::string_view vid) const { return IdList::Contains(favorites, vid); }

bool HistoryFavorite::AddHistory(std::string_view vid) {
    IdList::MoveToFront(history, vid);
    // With 30 entries a new id makes 31, and index 30, the oldest, is dropped; the reference to it
    // must be used before the erase.
    while (history.size() > static_cast<size_t>(maxCount)) {
        const std::string& oldest = history[maxCount];
        if (!IsFavorite(oldest)) EJSaveData::Remove(std::string(VideoNotesData::vndKey) + oldest);
        history.erase(history.begin() + maxCount);
    }
    return Store();
}

bool HistoryFavorite::SetFavorite(std::string_view vid, bool like) {
    bool deleted = true;
    if (like) {
        IdList::MoveToFront(favorites, vid);
    } else {
        IdList::Remove(favorites, vid);
        if (!IsInHistory(vid)) deleted = VideoNotesData::Delete(vid);
    }
    while (favorites.size() > static_cast<size_t>(maxCount)) {
        const std::string& oldest = favorites[maxCount];
        // Delete stands first so that it runs even after an earlier failure.
        if (!IsInHistory(oldest)) deleted = VideoNotesData::Delete(oldest) && deleted;
        favorites.erase(favorites.begin() + maxCount);
    }
    return Store() && deleted;
}

bool HistoryFavorite::Store() const {
    EJSaveData::SetClass(key, *this);
    return EJSaveData::Save();
}

}  // namespace korvane
