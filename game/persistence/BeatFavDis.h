#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The community beats the player disliked, liked and played (catalog ids, most recent first, at
// most 30 each), stored under "beatFavDis". A beat is never both liked and disliked.
struct BeatFavDis {
    static constexpr int maxCount = 30;
    static constexpr std::string_view key = "beatFavDis";

    std::vector<std::string> dislikes;
    std::vector<std::string> favorites;
    std::vector<std::string> history;

    // Read afresh from the store on every call (a new, empty one when it holds none).
    static BeatFavDis GetInstance();

    bool IsInDislikes(std::string_view bid) const;
    bool IsInFavorites(std::string_view bid) const;
    bool IsInHistory(std::string_view bid) const;
    // Disliking moves the beat to the front of the dislikes and out of the favourites; SetFavorites
    // is the same with the roles swapped. Each stores and saves; false when saving failed.
    [[nodiscard]] bool SetDislikes(std::string_view bid, bool dislike);
    [[nodiscard]] bool SetFavorites(std::string_view bid, bool like);
    [[nodiscard]] bool AddHistory(std::string_view bid);

    template<class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("dislikes", self.dislikes);
        visit("favorites", self.favorites);
        visit("history", self.history);
    }

private:
    static void Mark(std::vector<std::string>& chosen, std::vector<std::string>& opposite, std::string_view bid,
                     bool on);
    [[nodiscard]] bool Store() const;
};

}  // namespace korvane
