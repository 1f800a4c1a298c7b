#include "game/services/VibManager.h"

namespace korvane {

void VibManager::Vib(int /*type*/) {
    // No vibration device is driven yet.
}

}  // namespace korvane
