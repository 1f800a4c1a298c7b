#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The recently played and the favourite videos, most recent first, stored under "playHistory".
// A video that falls out of both lists loses its record.
struct HistoryFavorite {
    static constexpr int maxCount = 30;
    static constexpr std::string_view key = "playHistory";

    std::vector<std::string> history;
    std::vector<std::string> favorites;

    // Read afresh from the store on every call (a new, empty one when it holds none).
    static HistoryFavorite GetInstance();

    bool IsInHistory(std::string_view vid) const;
    bool IsFavorite(std::string_view vid) const;
    // Moves the video to the front of the history. Entries beyond 30 are dropped, and the record
    // of a dropped video that is not a favourite is removed from the store (its sheet file goes
    // when that video's record is next saved). Stores and saves; false when saving failed.
    [[nodiscard]] bool AddHistory(std::string_view vid);
    // Liking moves the video to the front of the favourites; un-liking removes it and deletes its
    // record and sheet unless it is in the history. Favourites beyond 30 are dropped, deleting
    // the record of each that is not in the history. Stores and saves.
    [[nodiscard]] bool SetFavorite(std::string_view vid, bool like);

    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("history", self.history);
        visit("favorites", self.favorites);
    }

private:
    [[nodiscard]] bool Store() const;
};

}  // namespace korvane
