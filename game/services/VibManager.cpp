/*
 * Maps a strength number to a vibration length; Vib checks the stored setting first, while Vibrate
 * checks just the index range.
 */
#include "game/services/VibManager.h"

#include <cstdint>

#include "game/persistence/EJSaveData.h"
#include "game/platform/VibAndroid.h"

namespace korvane {

void VibManager::Vib(int type) {
    if (EJSaveData::GetInt("Vibration", 1) != 0) Vibrate(type);
}

void VibManager::Vibrate(int type) {
    static constexpr int64_t milliseconds[] = {50, 100, 200, 500};
    if (type < 0 || type >= 4) return;
    VibAndroid::Vib(milliseconds[type]);
}

}  // namespace korvane
