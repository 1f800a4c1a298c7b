#pragma once
#include <array>
#include <string_view>

namespace korvane {

// The game's fixed limits and the display names of levels and tap modes.
class MasterData {
public:
    static constexpr int maxBeatSec = 1200;      // longest video time the game handles, seconds
    static constexpr int minBeatSec = 10;        // shortest valid sheet, seconds
    static constexpr int minBeatNoteCount = 10;  // fewest notes of a valid recorded sheet

    // By Game.Level index 0 to 4.
    static constexpr std::array<std::string_view, 5> levelsJp = {"ファニー", "ノーマル", "ハード", "クレイジー",
                                                                 "オート"};
    static constexpr std::array<std::string_view, 5> levelsEn = {"Funny", "Plain", "Hard", "Crazy", "Auto"};
    // By "gameDirectTap" 0 and 1.
    static constexpr std::array<std::string_view, 2> tapModesJp = {"どこでも", "直接"};
    static constexpr std::array<std::string_view, 2> tapModesEn = {"Anywhere", "Direct"};
};

}  // namespace korvane
