/*
 * Holds compile-time constants, so that code writing a value and code reading it back agree on one
 * key text. Changing a text leaves values already saved under the old one unread; renaming a
 * constant does not affect saved data.
 */
#pragma once
#include <string_view>

namespace korvane {

// The key texts of the save store. A few keys ("ver", "WhatsNew", "Vibration", the record keys)
// are written as literals by their users.
class SaveKey {
public:
    static constexpr std::string_view pfUID = "pfUID";
    static constexpr std::string_view pfNameStored = "pfNameStored";
    // The text is shorter than the constant's name; the stored key is "ugcBeat".
    static constexpr std::string_view ugcBeatCSV = "ugcBeat";
    static constexpr std::string_view ugcBeatId = "ugcBeatId";
    static constexpr std::string_view ugcBeatTitle = "ugcBeatTitle";
    static constexpr std::string_view ugcCreatorId = "ugcCreatorId";
    static constexpr std::string_view ugcCreatorName = "ugcCreatorName";
    static constexpr std::string_view exp = "exp";
    static constexpr std::string_view totalPoints = "totalPoints";
    static constexpr std::string_view gameType = "gameType";
    static constexpr std::string_view gameMode = "gameMode";
    static constexpr std::string_view gameLevel = "gameLevel";
    static constexpr std::string_view gameUserBeatSpeed = "gameUserBeatSpeed";
    static constexpr std::string_view gameDirectTap = "gameDirectTap";
    static constexpr std::string_view adjustFrame = "adjustFrame";
    static constexpr std::string_view hitErrorMeter = "hitErrorMeter";
    static constexpr std::string_view autoPlay = "autoPlay";
    // VideoNotesData::LoadAsEJSave reads this and the next two as one video: two strings
    // defaulting to empty and a float defaulting to 0.
    static constexpr std::string_view vid = "vid";
    static constexpr std::string_view vTitle = "vTitle";
    static constexpr std::string_view vSec = "vSec";
    static constexpr std::string_view reviewAsked = "reviewAsked";
    static constexpr std::string_view storeVersion = "storeVersion";
};

}  // namespace korvane
