/*
 * Registers a component that layouts can name and that deactivates its own element on waking.
 */
#include "game/services/DebugPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Layouts.h"

namespace korvane {

void DebugPanel::Register() { Layouts::RegisterComponent<DebugPanel>("DebugPanel"); }

void DebugPanel::Awake() { gameObject()->SetActive(false); }

}  // namespace korvane
